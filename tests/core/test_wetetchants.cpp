// Doped silicon in the wet etches, and the continuous etch's etchants, temperatures and
// etch times, checked against the published rates they are calibrated to.
#include "Core/BatchRun/processlistrunner.h"
#include "Core/BatchRun/registeredstep.h"
#include "Core/Processes/processregistry.h"
#include "Core/Operations/AtomisticWetEtching/atomisticwetetch.h"
#include "Core/Operations/ContinuousWetEtching/continuouswetetch.h"
#include "Core/Operations/operationcontext.h"
#include "Model/Automaton/silattice.h"
#include "filmtestsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>

using namespace Core::Operations;
using namespace FilmTest;
using Core::BatchRun::ProcessData;
using Core::BatchRun::ProcessListRunner;
using Model::Automaton::AtomAbsent;
using Model::Automaton::AtomPresent;
using Model::Automaton::SiLattice;

namespace {

const uint32_t silicon = 1, oxide = 3, nDoped = 14, pDoped = 15;

// Silicon below z = 9 under an oxide mask at z = 9 opened over [4, 14) x [4, 14); the
// cells from z = skinFrom up to the mask are `skin`.
TotalVolumePtr maskedWithSkin(uint32_t skin, uint32_t skinFrom)
{
    return makeVolume(18, 18, 12, [=](uint32_t x, uint32_t y, uint32_t z) -> uint32_t {
        if (z < 9)
            return z >= skinFrom ? skin : silicon;
        if (z == 9 && !(x >= 4 && x < 14 && y >= 4 && y < 14))
            return oxide;
        return 0;
    });
}

using Etch = std::function<size_t(const TotalVolumePtr &, double)>;

// Both etches, by name; each returns the atoms it removed.
const std::map<std::string, Etch> &etches()
{
    static const std::map<std::string, Etch> all = {
        {"atomistic",
         [](const TotalVolumePtr &v, double depth) {
             AtomisticWetEtch e(v.get(), depth);
             e.run();
             return e.atomsRemoved();
         }},
        {"continuous",
         [](const TotalVolumePtr &v, double depth) {
             ContinuousWetEtch e(v.get(), depth);
             e.run();
             return e.atomsRemoved();
         }},
    };
    return all;
}

// Depth in length units of the empty cells in column (x, y) from z = 8 down.
uint32_t pitDepth(const TotalVolumePtr &v, uint32_t x, uint32_t y)
{
    const std::vector<uint32_t> ids = v->materialIds();
    uint32_t d = 0;
    while (d < 9 && at(v, ids, x, y, 8 - d) == 0)
        ++d;
    return d;
}

} // namespace

// N-type doped silicon etches like silicon: a skin of it under the opening gives the
// very pit that plain silicon gives, its cells emptied as their last atoms go, and the
// lattice counts its atoms. P-type doped silicon stops the etch: a skin of it keeps every
// cell, and a buried layer of it ends the pit at its top, whatever the depth asked.
TEST(WetEtchDopants, NTypeEtchesAndPTypeStops)
{
    for (const auto &etch : etches()) {
        SCOPED_TRACE(etch.first);
        // The skin is the top cell layer (z = 8); the etch goes 3.5 deep, through it.
        const auto plain = maskedWithSkin(silicon, 9);
        const auto nSkin = maskedWithSkin(nDoped, 8);
        nSkin->createLattice();
        {
            Model::Automaton::VoxelLock cells(*nSkin);
            EXPECT_GT(cells[nSkin->index(9, 9, 8)].getCount(), 0);
        }
        EXPECT_GT(etch.second(plain, 3.5), 0u);
        EXPECT_GT(etch.second(nSkin, 3.5), 0u);
        const std::vector<uint32_t> a = plain->materialIds(), b = nSkin->materialIds();
        ASSERT_EQ(a.size(), b.size());
        size_t emptied = 0;
        for (size_t i = 0; i < a.size(); ++i) {
            EXPECT_EQ(a[i] == 0, b[i] == 0) << "cell " << i;
            emptied += b[i] == 0 && maskedWithSkin(silicon, 9)->materialIds()[i] != 0;
        }
        EXPECT_EQ(pitDepth(nSkin, 9, 9), pitDepth(plain, 9, 9));
        EXPECT_GE(pitDepth(nSkin, 9, 9), 3u);
        EXPECT_GT(count(b, 0), count(maskedWithSkin(nDoped, 8)->materialIds(), 0));

        // A P-doped skin: nothing etches.
        const auto pSkin = maskedWithSkin(pDoped, 8);
        const std::vector<uint32_t> before = pSkin->materialIds();
        EXPECT_EQ(etch.second(pSkin, 3.5), 0u);
        EXPECT_EQ(pSkin->materialIds(), before);

        // A P-doped layer buried at z = 5 under silicon: the opening is wide enough for a
        // pit far deeper than the 3 cells above it, so the pit ends on the layer.
        const auto buried = makeVolume(18, 18, 12, [](uint32_t x, uint32_t y, uint32_t z) -> uint32_t {
            if (z < 9)
                return z == 5 ? pDoped : silicon;
            if (z == 9 && !(x >= 4 && x < 14 && y >= 4 && y < 14))
                return oxide;
            return 0;
        });
        etch.second(buried, 10.0);
        const std::vector<uint32_t> ids = buried->materialIds();
        for (uint32_t x = 0; x < 18; ++x)
            for (uint32_t y = 0; y < 18; ++y)
                for (uint32_t z = 0; z <= 5; ++z)
                    EXPECT_EQ(at(buried, ids, x, y, z), z == 5 ? pDoped : silicon) << x << " " << y << " " << z;
        // The floor of the pit: the cells right above the layer are gone in the middle.
        for (uint32_t x = 7; x < 11; ++x)
            for (uint32_t y = 7; y < 11; ++y)
                EXPECT_EQ(pitDepth(buried, x, y), 3u) << x << " " << y;
    }
}

// N-doped silicon poured into a volume after an etch is etched by the next one: writing
// it makes the lattice stale, as writing silicon does, so the lattice is rebuilt with
// its atoms.
TEST(WetEtchDopants, PouredNDopedSiliconEtches)
{
    const auto v = makeVolume(10, 10, 12, [](uint32_t, uint32_t, uint32_t z) { return z < 5 ? silicon : 0u; });
    OperationContext context;
    ProcessListRunner runner(context);
    runner.setVolume(v);
    ProcessData first(1), pour(9), second(1);
    first.setParameter(QStringLiteral("Depth"), 0.35f, true);
    pour.setParameter(QStringLiteral("Material_Id"), nDoped, false);
    pour.setParameter(QStringLiteral("Maximum Height"), 9u, true);
    second.setParameter(QStringLiteral("Depth"), 1.4f, true);
    ASSERT_EQ(runner.run({first, pour}).outcome, ProcessListRunner::Outcome::Completed);
    const std::vector<uint32_t> poured = v->materialIds();
    ASSERT_EQ(at(v, poured, 5, 5, 8), nDoped);
    ASSERT_EQ(runner.run({second}).outcome, ProcessListRunner::Outcome::Completed);
    const std::vector<uint32_t> ids = v->materialIds();
    EXPECT_EQ(at(v, ids, 5, 5, 8), 0u);
    EXPECT_EQ(at(v, ids, 5, 5, 5), nDoped);
}

namespace {

// Monolayer spacings along a cube axis (z) and along a <110> axis (x and y, the lattice
// being turned by 45 degrees about z).
const double monolayer100 = 1.4 / 4;
const double monolayer110 = 1.4 * std::sqrt(2.0) / 4;

// How far a surface moved into the atoms present in `inside` before the etch, from the
// removed atoms and used fills, monolayer by monolayer along `axis`.
struct Recession
{
    std::vector<uint32_t> atoms;
    int axis;
    double spacing;

    Recession(const SiLattice &lattice, const std::function<bool(const SiLattice::Point &)> &inside, int axis,
              double spacing)
        : axis(axis), spacing(spacing)
    {
        for (uint32_t a = 0; a < lattice.cellAtomCount(); ++a)
            if (lattice.atom(a).state == AtomPresent && inside(lattice.atomPosition(a)))
                atoms.push_back(a);
    }

    double measure(const SiLattice &lattice) const
    {
        std::map<long, std::pair<double, int>> layers;
        const double origin = lattice.atomPosition(atoms.front())[axis];
        for (uint32_t a : atoms) {
            auto &layer = layers[std::lround((lattice.atomPosition(a)[axis] - origin) / spacing)];
            layer.first += lattice.atom(a).state == AtomAbsent ? 1.0 : 1.0 - lattice.atom(a).fill;
            ++layer.second;
        }
        double sum = 0.0;
        for (const auto &layer : layers)
            sum += layer.second.first / layer.second.second;
        return sum * spacing;
    }
};

double arrhenius(double rate, double activationEnergy, double celsius, double referenceCelsius)
{
    const double k = 8.617333e-5;
    return rate * std::exp(-activationEnergy / k * (1.0 / (celsius + 273.15) - 1.0 / (referenceCelsius + 273.15)));
}

// The (100) rate in um/min measured on an open substrate etched for `minutes` at
// `celsius`, with 100 length units to the micron.
double measured100(Etchant etchant, double minutes, double celsius)
{
    const auto v = makeVolume(26, 26, 17, [](uint32_t, uint32_t, uint32_t z) { return z < 13 ? silicon : 0u; });
    v->createLattice();
    // Away from the rim, whose (111) walls reach 10 / sqrt 2 in at depth 10.
    const Recession flat(*v->getLattice(), [](const SiLattice::Point &p) {
        return p[0] > 9 && p[0] < 17 && p[1] > 9 && p[1] < 17;
    }, 2, monolayer100);
    ContinuousWetEtch(v.get(), ContinuousWetEtch::depthForTime(etchant, minutes, celsius, 100.0),
                      WetEtchRates::of(etchant))
        .run();
    return flat.measure(*v->getLattice()) / 100.0 / minutes;
}

// (110) : (100) speed ratio measured on the vertical (110) wall y = 12 of a masked block
// and on an open (100) floor, each etched alone.
double measuredRatio110(Etchant etchant)
{
    const double depth = 1.4;
    const auto block = makeVolume(24, 30, 24, [](uint32_t, uint32_t y, uint32_t z) -> uint32_t {
        if (y >= 12)
            return 0;
        return z < 20 ? silicon : z == 20 ? oxide : 0;
    });
    block->createLattice();
    const Recession wall(*block->getLattice(), [](const SiLattice::Point &p) {
        return p[0] > 7 && p[0] < 17 && p[2] > 10 && p[2] < 15;
    }, 1, monolayer110);
    ContinuousWetEtch onWall(block.get(), depth, WetEtchRates::of(etchant));
    onWall.run();
    const double v110 = wall.measure(*block->getLattice()) / onWall.elapsedTime();

    const auto floor = makeVolume(24, 30, 24, [](uint32_t, uint32_t, uint32_t z) { return z < 5 ? silicon : 0u; });
    floor->createLattice();
    const Recession open(*floor->getLattice(), [](const SiLattice::Point &p) {
        return p[0] > 7 && p[0] < 17 && p[1] > 7 && p[1] < 23;
    }, 2, monolayer100);
    ContinuousWetEtch onFloor(floor.get(), depth, WetEtchRates::of(etchant));
    onFloor.run();
    const double v100 = open.measure(*floor->getLattice()) / onFloor.elapsedTime();
    return v110 / v100;
}

} // namespace

// 25 % TMAH at 80 degrees C etches (100) at 0.50 um/min with (110) : (100) = 1.4
// (Tabata et al. 1992); 30 % KOH at 70 degrees C (100) at 0.797 um/min (Seidel et al.
// 1990). Each within 10 % on the lattice, and away from the reference temperature by the
// Arrhenius law with the published activation energies (0.60 and 0.595 eV).
TEST(WetEtchants, PublishedRatesOnOpenSurfaces)
{
    const double tmah80 = measured100(Etchant::Tmah25, 0.06, 80.0);
    EXPECT_NEAR(tmah80, 0.50, 0.05);
    EXPECT_NEAR(measured100(Etchant::Koh30, 0.04, 70.0), 0.797, 0.0797);
    const double tmah60 = arrhenius(0.50, 0.60, 60.0, 80.0);
    EXPECT_NEAR(measured100(Etchant::Tmah25, 0.1, 60.0), tmah60, 0.1 * tmah60);
    const double koh90 = arrhenius(0.797, 0.595, 90.0, 70.0);
    EXPECT_NEAR(measured100(Etchant::Koh30, 0.02, 90.0), koh90, 0.1 * koh90);
    std::printf("(100) TMAH at 80 C %.4f um/min\n", tmah80);

    const double tmah = measuredRatio110(Etchant::Tmah25);
    EXPECT_NEAR(tmah, 1.4, 0.14);
    const double koh = measuredRatio110(Etchant::Koh30);
    EXPECT_NEAR(koh, 1.455 / 0.797, 0.1 * 1.455 / 0.797);
    std::printf("(110):(100) TMAH %.3f, KOH %.3f\n", tmah, koh);
}

namespace {

ProcessData continuousStep(std::initializer_list<std::pair<const char *, QVariant>> values)
{
    ProcessData step(20);
    for (const auto &value : values)
        step.setParameter(QString::fromLatin1(value.first), value.second, true);
    return step;
}

} // namespace

// A list step of the continuous etch: without the new values it etches in 30 % KOH by
// depth as before; with a time it etches the depth the etchant's (100) surface loses in
// that time at that temperature; values out of range are refused and change nothing.
TEST(WetEtchants, ListSteps)
{
    const auto run = [](const ProcessData &step, const TotalVolumePtr &v) {
        OperationContext context;
        ProcessListRunner runner(context);
        runner.setVolume(v);
        return runner.run({step}).outcome;
    };
    const auto reference = [](double depth, Etchant etchant) {
        const auto v = maskedWithSkin(silicon, 9);
        ContinuousWetEtch(v.get(), depth, WetEtchRates::of(etchant)).run();
        return v->materialIds();
    };

    const auto old = maskedWithSkin(silicon, 9);
    EXPECT_EQ(run(continuousStep({{"Depth", 2.1f}}), old), ProcessListRunner::Outcome::Completed);
    EXPECT_EQ(old->materialIds(), reference(2.1, Etchant::Koh30));

    const auto tmah = maskedWithSkin(silicon, 9);
    EXPECT_EQ(run(continuousStep({{"Depth", 2.1f}, {"Etchant", 1u}}), tmah), ProcessListRunner::Outcome::Completed);
    EXPECT_EQ(tmah->materialIds(), reference(2.1, Etchant::Tmah25));

    // 0.06 min of TMAH at 80 degrees C: 0.03 um, 3 units at 100 units per micron; the
    // depth of the list is not read.
    const auto timed = maskedWithSkin(silicon, 9);
    EXPECT_EQ(run(continuousStep({{"EtchTimeSet", true}, {"Etchant", 1u}, {"Etch Time", 0.06}, {"Etch Temperature", 80.0},
                                  {"Depth", QStringLiteral("not read")}}),
                  timed),
              ProcessListRunner::Outcome::Completed);
    EXPECT_EQ(timed->materialIds(), reference(3.0, Etchant::Tmah25));
    EXPECT_NEAR(ContinuousWetEtch::depthForTime(Etchant::Tmah25, 0.06, 80.0, 100.0), 3.0, 1e-9);

    // A step written from the dialog's values names its etchant beside the number.
    ProcessData written(20);
    Core::BatchRun::writeStepValues(*Core::Processes::ProcessRegistry::instance().byBatchType(20),
                                    Core::Processes::ParameterSet{{"Depth", 2.0}, {"Etchant", 1u}}, written);
    EXPECT_EQ(written.getParameters().value("Etchant Name").toString(), "25 % TMAH");
    EXPECT_TRUE(written.getParameterVisibility("Etchant Name"));

    for (const ProcessData &bad :
         {continuousStep({{"Depth", 2.1f}, {"Etchant", 2u}}),
          continuousStep({{"EtchTimeSet", true}, {"Etch Time", 1.0}, {"Etch Temperature", 150.0}}),
          continuousStep({{"EtchTimeSet", true}, {"Etch Time", -1.0}, {"Etch Temperature", 70.0}}),
          continuousStep({{"EtchTimeSet", true}, {"Etch Time", 1.0}}),
          continuousStep({{"EtchTimeSet", true}, {"Etch Time", 1.0}, {"Etch Temperature", 70.0},
                          {"Micron Conversion", 0.0}})}) {
        const auto v = maskedWithSkin(silicon, 9);
        const std::vector<uint32_t> before = v->materialIds();
        EXPECT_NE(run(bad, v), ProcessListRunner::Outcome::Completed);
        EXPECT_EQ(v->materialIds(), before);
    }
}
