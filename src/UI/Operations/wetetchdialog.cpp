#include "UI/Operations/wetetchdialog.h"

#include "Core/Operations/ContinuousWetEtching/wetetchrates.h"
#include "Core/Processes/processregistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace Ui {
namespace Operations {

namespace {

using Core::Processes::ParameterField;

const QString keyDepth = QStringLiteral("Depth");
const QString keyByTime = QStringLiteral("EtchTimeSet");
const QString keyEtchant = QStringLiteral("Etchant");
const QString keyTime = QStringLiteral("Etch Time");
const QString keyTemperature = QStringLiteral("Etch Temperature");
const QString keyConversion = QStringLiteral("Micron Conversion");

void setHelp(QWidget *w, const QString &help)
{
    w->setToolTip(help);
    w->setStatusTip(help);
    w->setWhatsThis(help);
}

QDoubleSpinBox *numberBox(const ParameterField &field)
{
    auto *box = new QDoubleSpinBox;
    box->setDecimals(field.decimals);
    box->setRange(field.minimum, field.maximum);
    box->setValue(field.defaultValue);
    box->setSuffix(field.suffix());
    setHelp(box, field.help);
    return box;
}

// Sets `box` from the parameter `key` when it holds a number.
void presetNumber(QDoubleSpinBox *box, const QMap<QString, QVariant> &parameters, const QString &key)
{
    bool ok = false;
    const double value = parameters.value(key).toDouble(&ok);
    if (box && ok)
        box->setValue(value);
}

} // namespace

WetEtchDialog::WetEtchDialog(QWidget *parent)
    : WetEtchDialog(*Core::Processes::ProcessRegistry::instance().byBatchType(1), parent)
{
}

WetEtchDialog::WetEtchDialog(const Core::Processes::ProcessDescriptor &process, QWidget *parent)
    : ProcessDialog(parent), process(process)
{
    const ParameterField &field = *process.field(keyDepth);
    setObjectName(QStringLiteral("BCAEtchingBaseDialog"));
    setWindowTitle(process.dialogTitle);

    auto *grid = new QGridLayout;
    const auto addRow = [grid](QWidget *left, QWidget *right) {
        const int row = grid->rowCount();
        grid->addWidget(left, row, 0);
        grid->addWidget(right, row, 1);
    };
    const auto labelFor = [](const ParameterField &f, QWidget *buddy) {
        auto *l = new QLabel(f.label);
        l->setBuddy(buddy);
        setHelp(l, f.help);
        return l;
    };

    if (const ParameterField *choice = process.field(keyEtchant)) {
        etchant = new QComboBox;
        etchant->setObjectName(QStringLiteral("etchant"));
        for (uint32_t n = 0; Core::Operations::EtchantData::known(n); ++n)
            etchant->addItem(QString::fromLatin1(Core::Operations::EtchantData::of(Core::Operations::Etchant(n)).name), n);
        etchant->setCurrentIndex(etchant->findData(static_cast<uint32_t>(choice->defaultValue)));
        setHelp(etchant, choice->help);
        addRow(labelFor(*choice, etchant), etchant);
    }

    label = new QLabel(field.label);
    depth = new QDoubleSpinBox;
    depth->setObjectName(QStringLiteral("depth"));
    depth->setDecimals(field.decimals);
    depth->setRange(field.minimum, field.maximum);
    // About one monolayer of a (100) surface (0.35) per arrow click.
    depth->setSingleStep(0.353552);
    depth->setValue(field.defaultValue);
    depth->setSuffix(field.suffix());
    label->setBuddy(depth);
    setHelp(label, field.help);
    setHelp(depth, field.help);
    addRow(label, depth);

    if (const ParameterField *choice = process.field(keyByTime)) {
        byTime = new QCheckBox(choice->label);
        byTime->setObjectName(QStringLiteral("byTime"));
        byTime->setChecked(choice->defaultValue != 0.0);
        setHelp(byTime, choice->help);
        time = numberBox(*process.field(keyTime));
        time->setObjectName(QStringLiteral("time"));
        addRow(byTime, time);
        temperature = numberBox(*process.field(keyTemperature));
        temperature->setObjectName(QStringLiteral("temperature"));
        addRow(labelFor(*process.field(keyTemperature), temperature), temperature);
        conversion = numberBox(*process.field(keyConversion));
        conversion->setObjectName(QStringLiteral("conversion"));
        conversion->setSingleStep(1.0);
        addRow(labelFor(*process.field(keyConversion), conversion), conversion);
        connect(byTime, &QCheckBox::toggled, this, [this] { updateEnabled(); });
        // A new etchant starts at the temperature its rates were measured at.
        connect(etchant, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] {
            temperature->setValue(
                Core::Operations::EtchantData::of(Core::Operations::Etchant(etchant->currentData().toUInt()))
                    .referenceCelsius);
        });
        updateEnabled();
    }

    auto *dopants = new QLabel(QStringLiteral("N-type doped silicon etches like silicon; P-type doped silicon "
                                              "stops the etch."));
    dopants->setObjectName(QStringLiteral("dopants"));
    setWhatsThis(dopants->text());
    dopants->setWordWrap(true);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);
    layout->addWidget(dopants);
    layout->addWidget(buttons);
}

void WetEtchDialog::updateEnabled()
{
    const bool timed = byTime->isChecked();
    depth->setEnabled(!timed);
    label->setEnabled(!timed);
    for (QDoubleSpinBox *box : {time, temperature, conversion})
        box->setEnabled(timed);
}

double WetEtchDialog::getDepth() const { return depth->value(); }

void WetEtchDialog::preset(const QMap<QString, QVariant> &parameters)
{
    presetNumber(depth, parameters, keyDepth);
    if (!etchant)
        return;
    bool ok = false;
    const uint32_t number = parameters.value(keyEtchant).toUInt(&ok);
    if (ok && Core::Operations::EtchantData::known(number))
        etchant->setCurrentIndex(etchant->findData(number));
    // After the etchant, which sets its own temperature.
    presetNumber(time, parameters, keyTime);
    presetNumber(temperature, parameters, keyTemperature);
    presetNumber(conversion, parameters, keyConversion);
    if (parameters.contains(keyByTime))
        byTime->setChecked(parameters.value(keyByTime).toBool());
}

void WetEtchDialog::writeValues(Core::Processes::ParameterSet &values) const
{
    Core::Processes::ParameterSet all;
    all.set(keyDepth, getDepth());
    if (etchant) {
        all.set(keyEtchant, etchant->currentData().toUInt());
        all.set(keyByTime, byTime->isChecked());
        all.set(keyTime, time->value());
        all.set(keyTemperature, temperature->value());
        all.set(keyConversion, conversion->value());
    }
    for (const ParameterField &field : process.fields)
        if (all.has(field.key) && field.appliesTo(all))
            values.set(field.key, all.value(field.key));
}

} // namespace Operations
} // namespace Ui
