#pragma once

#include "UI/Operations/processdialog.h"

#include <QDialog>
#include <QMap>
#include <QString>
#include <QVariant>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;

namespace Core {
namespace Processes {
struct ProcessDescriptor;
}
} // namespace Core

namespace Ui {
namespace Operations {

// Options of the two silicon wet etches: how far the (100) surface is etched down. The
// continuous etch also offers its etchants, and the etch time with the bath's temperature
// instead of the depth.
class WetEtchDialog : public ProcessDialog
{
    Q_OBJECT
public:
    // The atomistic etch's dialog.
    explicit WetEtchDialog(QWidget *parent = nullptr);
    // The dialog of `process`, one of the two wet etches.
    explicit WetEtchDialog(const Core::Processes::ProcessDescriptor &process, QWidget *parent = nullptr);

    // The depth, as "Depth"; for the continuous etch also the etchant and the choice of
    // time, and either the depth or the time, temperature and micron conversion.
    void writeValues(Core::Processes::ParameterSet &values) const override;
    // Sets the fields from a process-list step's values, where they hold numbers.
    void preset(const QMap<QString, QVariant> &parameters) override;

    QDoubleSpinBox *depthBox() const { return depth; }
    QLabel *depthLabel() const { return label; }
    double getDepth() const;
    // The continuous etch's fields; nullptr in the atomistic etch's dialog.
    QComboBox *etchantBox() const { return etchant; }
    QCheckBox *timeChoice() const { return byTime; }
    QDoubleSpinBox *timeBox() const { return time; }
    QDoubleSpinBox *temperatureBox() const { return temperature; }
    QDoubleSpinBox *conversionBox() const { return conversion; }

private:
    void updateEnabled();

    const Core::Processes::ProcessDescriptor &process;
    QLabel *label;
    QDoubleSpinBox *depth;
    QComboBox *etchant = nullptr;
    QCheckBox *byTime = nullptr;
    QDoubleSpinBox *time = nullptr;
    QDoubleSpinBox *temperature = nullptr;
    QDoubleSpinBox *conversion = nullptr;
};

} // namespace Operations
} // namespace Ui
