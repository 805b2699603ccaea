#include "Core/Processes/processregistry.h"

#include "Core/Operations/AtomisticWetEtching/atomisticwetetch.h"
#include "Core/Operations/ContinuousWetEtching/continuouswetetch.h"

namespace Core {
namespace Processes {

namespace {

const QLatin1String keyDepth("Depth");
const QLatin1String keyByTime("EtchTimeSet");
const QLatin1String keyEtchant("Etchant");
const QLatin1String keyTemperature("Etch Temperature");
const QLatin1String keyTime("Etch Time");
const QLatin1String keyConversion("Micron Conversion");

// Both silicon wet etches work on the volume's lattice: rebuilt first when a process
// changed the volume's silicon since it was made (consecutive etches continue on the
// same atoms), and marked current after the run.
template <class Etch, class... Arguments>
void runOnLattice(ProcessTarget &target, double depth, const Arguments &...arguments)
{
    Model::Automaton::TotalVolume &volume = target.volume;
    const auto stale = target.latticeStale.find(volume.getId());
    if (stale == target.latticeStale.end() || stale->second || !volume.getLattice())
        volume.createLattice();
    Etch etch(&volume, depth, arguments...);
    etch.run();
    target.unseenChanges = etch.atomsRemoved();
    target.latticeStale[volume.getId()] = false;
}

ProcessDescriptor wetEtch(const char *menuText, const char *consoleName, const char *listName, int32_t operation,
                          int32_t batchType, int32_t editorRank, const char *pythonName)
{
    ProcessDescriptor d = describe(QString::fromLatin1(menuText), QString::fromLatin1(consoleName),
                                   QString::fromLatin1(listName), operation, batchType, QStringLiteral("SiWetEtch"));
    d.pythonName = QString::fromLatin1(pythonName);
    d.editorRank = editorRank;
    d.dialogTitle = QStringLiteral("Wet Etching Options");
    // The run keeps the lattice itself: it leaves it current, not stale.
    d.silicon = SiliconEffect::None;

    const ParameterField depth =
        lengthField(keyDepth, QStringLiteral("Etch Depth"), 10.0, 4, QStringLiteral("the depth must be a number of 0 or more"))
            .withHelp(QStringLiteral("Set the depth of the etching. This is how far down the (100) plane on the "
                                     "surface will be etched."));
    d.fields = {depth};
    return d;
}

ProcessDescriptor atomisticWetEtch()
{
    ProcessDescriptor d = wetEtch("Si Wet Etching", "BCA Wet Etch", "Si wet etching", 28, 1, 17, "wet_etch");
    d.run = [](ProcessTarget &t, const ParameterSet &v) {
        runOnLattice<Operations::AtomisticWetEtch>(t, v.number(keyDepth));
    };
    return d;
}

// The continuous etch also chooses its etchant, and may be given the etch time (with the
// bath's temperature) instead of the depth: the depth is then what a free (100) surface
// loses in that time at that temperature, in length units through the micron
// conversion. A list without these fields etches in 30 % KOH by depth, as before.
ProcessDescriptor continuousWetEtch()
{
    ProcessDescriptor d = wetEtch("Si Wet Etching (CCA)", "Continuous Wet Etch", "Si wet etching (CCA)", 29, 20, 18,
                                  "wet_etch_cca");
    ParameterField byTime =
        numberField(keyByTime, ValueType::Bool, QStringLiteral("Etch time (min)"), QString(), 0.0, 0.0, 1.0, 0)
            .withHelp(QStringLiteral("Give the etch time and the bath's temperature instead of the depth."));
    byTime.optional = true;
    byTime.pythonName = QStringLiteral("by_time");
    d.fields.front().onlyWhen = keyByTime;
    d.fields.front().onlyWhenValue = false;

    ParameterField etchant = numberField(keyEtchant, ValueType::UInt, QStringLiteral("Etchant"), QString(), 0.0, 0.0,
                                         1.0, 0)
                                 .withRule(ListRule::Range, QStringLiteral("the etchant must be 0 (30 % KOH) or 1 "
                                                                           "(25 % TMAH)"))
                                 .withHelp(QStringLiteral(
                                     "0: 30 % KOH (70 C), 1: 25 % TMAH (80 C). Each etches the (100), (110) and (111) "
                                     "planes at its published rates. N-type doped silicon etches like silicon; "
                                     "P-type doped silicon stops the etch."));
    etchant.ruleMinimum = 0.0;
    etchant.ruleMaximum = 1.0;
    etchant.optional = true;

    ParameterField temperature =
        numberField(keyTemperature, ValueType::Double, QStringLiteral("Temperature"), QString::fromUtf8("\u00b0C"),
                    70.0, 20.0, 100.0, 1)
            .withRule(ListRule::Range, QStringLiteral("the etch temperature must be from 20 to 100 degrees C"))
            .withHelp(QStringLiteral("Temperature of the bath; the (100) rate follows the Arrhenius law of the "
                                     "etchant."));
    temperature.ruleMinimum = 20.0;
    temperature.ruleMaximum = 100.0;

    ParameterField time = numberField(keyTime, ValueType::Double, QStringLiteral("Etch time (min)"), QString(), 1.0,
                                      0.0, 100000.0, 3)
                              .withRule(ListRule::NotNegative, QStringLiteral("the etch time must be a number of 0 or more"))
                              .withHelp(QStringLiteral("Etch time in minutes."));

    ParameterField conversion = numberField(keyConversion, ValueType::Double, QStringLiteral("Cell units per micron"),
                                            QString(), 100.0, 0.01, 1e9, 2)
                                    .withRule(ListRule::Positive, QStringLiteral("the micron conversion must be a "
                                                                                 "positive number"))
                                    .withHelp(QStringLiteral("Conversion between cell units and microns."));
    conversion.optional = true;
    for (ParameterField *f : {&temperature, &time, &conversion}) {
        f->onlyWhen = keyByTime;
        f->onlyWhenValue = true;
    }
    d.fields = {byTime, d.fields.front(), etchant, time, temperature, conversion};
    d.dialogOrder = {keyEtchant, keyDepth, keyByTime, keyTime, keyTemperature, keyConversion};
    // The etchant's name beside its number, for the list's readers.
    d.listExtras = [](const ParameterSet &v, ParameterSet &shown, ParameterSet &) {
        if (Operations::EtchantData::known(v.count(keyEtchant)))
            shown.set(QStringLiteral("Etchant Name"),
                      QString::fromLatin1(
                          Operations::EtchantData::of(static_cast<Operations::Etchant>(v.count(keyEtchant))).name));
    };
    d.run = [](ProcessTarget &t, const ParameterSet &v) {
        const Operations::Etchant etchant = static_cast<Operations::Etchant>(v.count(keyEtchant));
        const double depth = v.flag(keyByTime) ? Operations::ContinuousWetEtch::depthForTime(
                                                     etchant, v.number(keyTime), v.number(keyTemperature),
                                                     v.number(keyConversion))
                                               : v.number(keyDepth);
        runOnLattice<Operations::ContinuousWetEtch>(t, depth, Operations::WetEtchRates::of(etchant));
    };
    return d;
}

} // namespace

void addWetEtchProcesses(std::vector<ProcessDescriptor> &processes)
{
    processes.push_back(atomisticWetEtch());
    processes.push_back(continuousWetEtch());
}

} // namespace Processes
} // namespace Core
