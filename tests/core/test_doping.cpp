#include "Core/BatchRun/processlistrunner.h"
#include "Core/Operations/DopingOperation/ionimplantation.h"
#include "Core/Operations/DopingOperation/simpledoping.h"
#include "Core/Operations/SiOxidation/simplesioxidation.h"
#include "Core/Operations/operationcontext.h"
#include "Core/Processes/describedprocessoperation.h"
#include "Core/Processes/processregistry.h"
#include "filmtestsupport.h"
#include "operationtestsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <tuple>

using namespace Core::Operations;
using namespace FilmTest;
using namespace OperationTest;
using Core::BatchRun::ProcessData;
using Core::BatchRun::ProcessListRunner;

namespace {

constexpr uint32_t silicon = 1, oxide = 3, aluminium = 4, nDoped = 14, pDoped = 15;

// Material of every cell of column (x, y), bottom first.
std::vector<uint32_t> column(const TotalVolumePtr &v, uint32_t x, uint32_t y)
{
    const std::vector<uint32_t> ids = v->materialIds();
    std::vector<uint32_t> result;
    for (uint32_t z = 0; z < v->getSizeZ(); ++z)
        result.push_back(ids[v->index(x, y, z)]);
    return result;
}

template <class Op>
OperationPtr withOptions(std::shared_ptr<Op> op, std::function<void(Op &)> set)
{
    std::weak_ptr<Op> weak = op;
    op->setOptionsObserver(std::make_shared<Options>(set ? std::function<void()>([weak, set] {
        if (auto o = weak.lock())
            set(*o);
    }) : std::function<void()>()));
    return op;
}

// The menu operation of the process of list type `batchType`; its dialog gives `values`,
// or, without values, is rejected.
OperationPtr described(OperationContext &c, int32_t batchType, const Core::Processes::ParameterSet &values = {})
{
    using Core::Processes::DescribedProcessOperation;
    auto op = std::make_shared<DescribedProcessOperation>(c, *Core::Processes::ProcessRegistry::instance().byBatchType(batchType));
    if (values.all().isEmpty())
        return withOptions<DescribedProcessOperation>(op, nullptr);
    return withOptions<DescribedProcessOperation>(op, [values](DescribedProcessOperation &o) { o.setParameters(values); });
}

// Silicon with a trench, an aluminium block on it and a silicon plate above.
TotalVolumePtr scene()
{
    return makeVolume(14, 9, 16, [](uint32_t x, uint32_t y, uint32_t z) -> uint32_t {
        if (z < 8 && !(x >= 5 && x <= 7 && z >= 4))
            return silicon;
        if (z >= 8 && z < 10 && x >= 9 && y >= 2 && y <= 6)
            return aluminium;
        if (z == 12 && x >= 2 && x <= 10)
            return silicon;
        return 0;
    });
}

} // namespace

TEST(SimpleDoping, DopesTheDopableCellsWithinTheDepthOnly)
{
    // Silicon below z = 6, an aluminium mask sunk into its top for x < 4.
    const auto make = [] {
        return makeVolume(12, 5, 10, [](uint32_t x, uint32_t, uint32_t z) -> uint32_t {
            if (x < 4 && (z == 4 || z == 5))
                return aluminium;
            return z < 6 ? silicon : 0;
        });
    };
    auto volume = make();
    const std::vector<uint32_t> before = volume->materialIds();
    SimpleDoping zero(volume.get(), pDoped, 0.0f);
    EXPECT_EQ(zero.stepCount(), 0);
    zero.simulate();
    EXPECT_EQ(volume->materialIds(), before);

    SimpleDoping doping(volume.get(), pDoped, 2.5f);
    EXPECT_EQ(doping.stepCount(), 5); // ceil(2.5) x 1.7071...
    doping.simulate();
    // The two layers under the surface (cell centres 1 and 2 away) take the dopant; the
    // mask and everything it shields keep their material.
    for (uint32_t x = 0; x < 12; ++x) {
        std::vector<uint32_t> expected = column(make(), x, 2);
        if (x >= 4)
            expected[4] = expected[5] = pDoped;
        EXPECT_EQ(column(volume, x, 2), expected) << "x " << x;
    }

    // Around an empty cube inside silicon, every cell within the depth of the cube is
    // doped, the cells off its corners included.
    const uint32_t depth = 21, lo = depth + 1, hi = lo + 1, size = hi + depth + 2;
    const auto gap = [=](uint32_t c) -> int64_t { return c < lo ? int64_t(lo - c) : c > hi ? int64_t(c - hi) : 0; };
    auto block = makeVolume(size, size, size, [&](uint32_t x, uint32_t y, uint32_t z) {
        return gap(x) == 0 && gap(y) == 0 && gap(z) == 0 ? 0u : silicon;
    });
    SimpleDoping(block.get(), nDoped, float(depth)).simulate();
    const std::vector<uint32_t> ids = block->materialIds();
    size_t wrong = 0;
    for (uint32_t x = 0; x < size; ++x)
        for (uint32_t y = 0; y < size; ++y)
            for (uint32_t z = 0; z < size; ++z) {
                const int64_t d2 = gap(x) * gap(x) + gap(y) * gap(y) + gap(z) * gap(z);
                const uint32_t expected = d2 == 0 ? 0u : d2 <= int64_t(depth * depth) ? nDoped : silicon;
                wrong += ids[block->index(x, y, z)] != expected;
            }
    EXPECT_EQ(wrong, 0u);
}

TEST(IonImplantation, ImplantsTheBandBelowEachColumnTopAndAnneals)
{
    // Columns of silicon up to z = 89 (with `step`, only up to z = 79 for x = 2), one
    // empty column, one aluminium cell inside the band.
    const auto make = [](bool step) {
        return makeVolume(3, 3, 100, [step](uint32_t x, uint32_t y, uint32_t z) -> uint32_t {
            if (x == 0 && y == 0)
                return 0;
            if (x == 1 && y == 1 && z == 40)
                return aluminium;
            return z < (step && x == 2 ? 80u : 90u) ? silicon : 0;
        });
    };
    const auto expectBand = [&](const TotalVolumePtr &v, bool step, uint32_t x, uint32_t y, int64_t grow) {
        const int64_t top = step && x == 2 ? 79 : 89;
        std::vector<uint32_t> expected = column(make(step), x, y);
        // k = top + 1 - z from 30 to 70: 29 to 69 cells below the top cell.
        for (int64_t z = top - 69 - grow; z <= top - 29 + grow; ++z)
            if (expected[size_t(z)] == silicon)
                expected[size_t(z)] = nDoped;
        EXPECT_EQ(column(v, x, y), expected) << "column " << x << ", " << y << " growth " << grow;
    };

    auto volume = make(true);
    IonImplantation implant(volume.get(), nDoped, 50.0f, 20.0f, 0.0f);
    EXPECT_EQ(implant.bandHalfWidth(), 20.5f);
    EXPECT_EQ(implant.stepCount(), 0);
    implant.simulate();
    for (uint32_t x = 0; x < 3; ++x)
        for (uint32_t y = 0; y < 3; ++y)
            if (x != 0 || y != 0)
                expectBand(volume, true, x, y, 0);
    EXPECT_EQ(column(volume, 0, 0), std::vector<uint32_t>(100, 0u));

    // Annealing 3 units spreads the band by three cells up and down; the aluminium cell
    // and the empty column keep their material.
    auto annealed = make(false);
    IonImplantation(annealed.get(), nDoped, 50.0f, 20.0f, 3.0f).simulate();
    for (uint32_t x = 0; x < 3; ++x)
        for (uint32_t y = 0; y < 3; ++y)
            if (x != 0 || y != 0)
                expectBand(annealed, false, x, y, 3);
    EXPECT_EQ(column(annealed, 0, 0), std::vector<uint32_t>(100, 0u));
}

TEST(SiOxidation, DealGroveMatchesTheDesignFiguresAndThePhysics)
{
    const SimpleSiOxidation::DealGrove g = SimpleSiOxidation::dealGrove(2.0, 1273.0, 1.0);
    EXPECT_NEAR(g.parabolicRate, 0.010510, 0.000001);
    EXPECT_NEAR(g.linearRate, 0.080353, 0.000001);
    EXPECT_NEAR(g.a, 0.13079, 0.00001);
    EXPECT_NEAR(g.tau, 0.37060, 0.00001);
    EXPECT_NEAR(g.thickness, 0.10546, 0.00001);
    const double units = g.thickness * 100.0;
    EXPECT_NEAR(units, 10.546, 0.001);
    EXPECT_NEAR(units - double(SimpleSiOxidation::outwardFraction) * units, 4.640, 0.001);
    EXPECT_NEAR(double(SimpleSiOxidation::outwardFraction) * units, 5.906, 0.001);

    // The linear-parabolic law x^2 + A x = B (t + tau), with 25 nm of oxide at t = 0.
    for (double hours : {0.0, 0.5, 2.0, 30.0}) {
        const auto h = SimpleSiOxidation::dealGrove(hours, 1373.0, 0.5);
        EXPECT_NEAR(h.thickness * h.thickness + h.a * h.thickness, h.parabolicRate * (hours + h.tau), 1e-12);
    }
    EXPECT_NEAR(SimpleSiOxidation::dealGrove(0.0, 1173.0, 1.0).thickness, 0.025, 1e-12);
    // Short times: reaction-limited, dx/dt = B / (A + 2 x); long times: x = sqrt(B t).
    const auto cold = SimpleSiOxidation::dealGrove(0.0, 1073.0, 1.0);
    const double rate = (SimpleSiOxidation::dealGrove(1e-4, 1073.0, 1.0).thickness - cold.thickness) / 1e-4;
    EXPECT_NEAR(rate, cold.parabolicRate / (cold.a + 2.0 * 0.025), 1e-6);
    const auto hot = SimpleSiOxidation::dealGrove(1e5, 1373.0, 1.0);
    EXPECT_NEAR(hot.thickness / std::sqrt(hot.parabolicRate * 1e5), 1.0, 0.01);
    // B grows with the oxygen pressure (Henry's law); dry oxidation's activation
    // energies are about 1.23 eV for B and 2.0 eV for B/A (Deal and Grove, 1965).
    EXPECT_NEAR(SimpleSiOxidation::dealGrove(1.0, 1273.0, 0.5).parabolicRate, g.parabolicRate / 2.0, 1e-12);
    const double k = 8.617333e-5; // eV / K
    const auto g1 = SimpleSiOxidation::dealGrove(1.0, 1173.0, 1.0), g2 = SimpleSiOxidation::dealGrove(1.0, 1373.0, 1.0);
    const double inverse = 1.0 / 1173.0 - 1.0 / 1373.0;
    EXPECT_NEAR(k * std::log(g2.parabolicRate / g1.parabolicRate) / inverse, 1.23, 0.07);
    EXPECT_NEAR(k * std::log(g2.linearRate / g1.linearRate) / inverse, 2.0, 0.07);
    // No oxygen, no oxide.
    EXPECT_EQ(SimpleSiOxidation::dealGrove(2.0, 1273.0, 0.0).thickness, 0.0);
    EXPECT_EQ(SimpleSiOxidation::dealGrove(2.0, 0.0, 1.0).thickness, 0.0);
}

// Oxide thickness of the Deal-Grove law from the published Arrhenius constants:
// B = c1 exp(-e1 / kT), B/A = c2 exp(-e2 / kT), initial oxide xi, in um and hours.
double textbookOxide(double c1, double e1, double c2, double e2, double xi, double kelvin, double hours)
{
    const double k = 8.617333e-5; // eV / K
    const double b = c1 * std::exp(-e1 / (k * kelvin));
    const double a = b / (c2 * std::exp(-e2 / (k * kelvin)));
    const double tau = (xi * xi + a * xi) / b;
    return (std::sqrt(a * a + 4.0 * b * (hours + tau)) - a) / 2.0;
}

struct OxidationCase
{
    SimpleSiOxidation::Ambient ambient;
    double celsius;
    double hours;
};

std::vector<OxidationCase> textbookCases()
{
    std::vector<OxidationCase> cases;
    for (auto ambient : {SimpleSiOxidation::Ambient::DryOxygen, SimpleSiOxidation::Ambient::Steam})
        for (double celsius : {900.0, 1000.0, 1100.0})
            for (double hours : {1.0, 4.0})
                cases.push_back({ambient, celsius, hours});
    return cases;
}

TEST(SiOxidation, DryAndSteamFollowTheTextbookDealGroveLaw)
{
    // Deal and Grove (1965), (111) silicon at 1 atm: dry O2 B = 772 um^2/h at 1.23 eV,
    // B/A = 6.23e6 um/h at 2.0 eV, 25 nm initial oxide; pyrogenic steam (640 torr H2O)
    // B = 386 um^2/h at 0.78 eV, B/A = 1.63e8 um/h at 2.05 eV, no initial oxide.
    for (const OxidationCase &c : textbookCases()) {
        const bool steam = c.ambient == SimpleSiOxidation::Ambient::Steam;
        const double kelvin = c.celsius + 273.15;
        const double textbook = steam ? textbookOxide(386.0, 0.78, 1.63e8, 2.05, 0.0, kelvin, c.hours)
                                      : textbookOxide(772.0, 1.23, 6.23e6, 2.0, 0.025, kelvin, c.hours);
        const double grown = SimpleSiOxidation::dealGrove(c.hours, kelvin, 1.0, c.ambient).thickness;
        // The dry law's constants are a fit of its own, which lies up to 3.3 % above these
        // constants at 1100 C.
        const double tolerance = steam || c.celsius < 1050.0 ? 0.03 : 0.035;
        EXPECT_NEAR(grown / textbook, 1.0, tolerance)
            << (steam ? "steam " : "dry ") << c.celsius << " C, " << c.hours << " h: " << grown << " um against "
            << textbook << " um";
    }
    // The textbook figures themselves: 1 h at 1000 C gives about 0.07 um dry, 0.45 um in steam.
    EXPECT_NEAR(SimpleSiOxidation::dealGrove(1.0, 1273.15, 1.0).thickness, 0.071, 0.002);
    EXPECT_NEAR(SimpleSiOxidation::dealGrove(1.0, 1273.15, 1.0, SimpleSiOxidation::Ambient::Steam).thickness, 0.450, 0.005);

    // Both rates are proportional to the oxidant's pressure (Henry's law), in both
    // ambients; A = B / (B/A) does not depend on it. Steam starts from bare silicon.
    for (auto ambient : {SimpleSiOxidation::Ambient::DryOxygen, SimpleSiOxidation::Ambient::Steam}) {
        const auto full = SimpleSiOxidation::dealGrove(1.0, 1373.0, 1.0, ambient);
        const auto half = SimpleSiOxidation::dealGrove(1.0, 1373.0, 0.5, ambient);
        EXPECT_NEAR(half.parabolicRate / full.parabolicRate, 0.5, 1e-12);
        EXPECT_NEAR(half.linearRate / full.linearRate, 0.5, 1e-12);
        EXPECT_NEAR(half.a, full.a, 1e-12);
        EXPECT_EQ(SimpleSiOxidation::dealGrove(1.0, 1373.0, 0.0, ambient).thickness, 0.0);
    }
    const auto steam = SimpleSiOxidation::dealGrove(0.0, 1273.0, 1.0, SimpleSiOxidation::Ambient::Steam);
    EXPECT_EQ(steam.tau, 0.0);
    EXPECT_EQ(steam.thickness, 0.0);
    // The wet law's activation energies: 0.78 eV for B, 2.05 eV for B/A.
    const double k = 8.617333e-5;
    const auto w1 = SimpleSiOxidation::dealGrove(1.0, 1173.0, 1.0, SimpleSiOxidation::Ambient::Steam);
    const auto w2 = SimpleSiOxidation::dealGrove(1.0, 1373.0, 1.0, SimpleSiOxidation::Ambient::Steam);
    const double inverse = 1.0 / 1173.0 - 1.0 / 1373.0;
    EXPECT_NEAR(k * std::log(w2.parabolicRate / w1.parabolicRate) / inverse, 0.78, 0.005);
    EXPECT_NEAR(k * std::log(w2.linearRate / w1.linearRate) / inverse, 2.05, 0.005);
}

TEST(SiOxidation, TopFacesAndSideWallsGetTheAskedThickness)
{
    // A silicon mesa 40 cells wide and 50 high on a substrate 30 cells thick, in a slab
    // one cell deep: its top face is measured in column x = 2, its side wall (at x = 40)
    // in row z = 55, both far from the corners.
    constexpr uint32_t width = 40, base = 30, top = 80;
    const auto mesa = [] {
        return makeVolume(80, 1, 110, [](uint32_t x, uint32_t, uint32_t z) {
            return z < base || (x < width && z < top) ? silicon : 0u;
        });
    };
    // Oxide cells below (inside) and above (outside) the former surface.
    const auto measure = [&](const TotalVolumePtr &v) {
        const std::vector<uint32_t> ids = v->materialIds();
        size_t topIn = 0, topOut = 0, wallIn = 0, wallOut = 0;
        for (uint32_t z = 0; z < v->getSizeZ(); ++z)
            (z < top ? topIn : topOut) += ids[v->index(2, 0, z)] == oxide;
        for (uint32_t x = 0; x < v->getSizeX(); ++x)
            (x < width ? wallIn : wallOut) += ids[v->index(x, 0, 55)] == oxide;
        return std::make_tuple(topIn, topOut, wallIn, wallOut);
    };

    // 0.1 um at 100 units per micron: ten cells on both, four in and six out.
    auto tenth = mesa();
    SimpleSiOxidation(tenth.get(), 100.0).simulate(0.1);
    EXPECT_EQ(measure(tenth), std::make_tuple(size_t(4), size_t(6), size_t(4), size_t(6)));

    // Cells half a unit high: 10 units are 4.4 units (nine half-unit layers) in and 5.6
    // units (eleven) out on the top face, four and six unit-wide cells on the wall.
    auto flatCells = std::make_shared<TotalVolume>(80, 1, 220, 1.0f, 1.0f, 0.5f, Util::Vector3D());
    {
        const Model::Automaton::VoxelLock lock(*flatCells);
        for (uint32_t x = 0; x < 80; ++x)
            for (uint32_t z = 0; z < 220; ++z)
                lock.voxels()[flatCells->index(x, 0, z)].setMaterialId(z < 2 * base || (x < width && z < 2 * top) ? silicon : 0u);
    }
    SimpleSiOxidation(flatCells.get(), 100.0).simulate(0.1);
    const std::vector<uint32_t> ids = flatCells->materialIds();
    size_t topIn = 0, topOut = 0, wallIn = 0, wallOut = 0;
    for (uint32_t z = 0; z < 220; ++z)
        (z < 2 * top ? topIn : topOut) += ids[flatCells->index(2, 0, z)] == oxide;
    for (uint32_t x = 0; x < 80; ++x)
        (x < width ? wallIn : wallOut) += ids[flatCells->index(x, 0, 110)] == oxide;
    EXPECT_EQ(std::make_tuple(topIn, topOut, wallIn, wallOut), std::make_tuple(size_t(9), size_t(11), size_t(4), size_t(6)));

    // Every textbook case, the dry oxides at 100 units per micron and the thicker steam
    // oxides at 20: within a cell of the law's thickness on both faces, 44 % of it in.
    for (const OxidationCase &c : textbookCases()) {
        const bool steam = c.ambient == SimpleSiOxidation::Ambient::Steam;
        const double conversion = steam ? 20.0 : 100.0;
        const double microns = SimpleSiOxidation::dealGrove(c.hours, c.celsius + 273.15, 1.0, c.ambient).thickness;
        const double cells = microns * conversion;
        auto v = mesa();
        SimpleSiOxidation(v.get(), conversion).simulate(microns);
        const auto [topIn, topOut, wallIn, wallOut] = measure(v);
        const std::string what = (steam ? "steam " : "dry ") + std::to_string(c.celsius) + " C, " +
                                 std::to_string(c.hours) + " h, " + std::to_string(cells) + " cells";
        EXPECT_NEAR(double(topIn + topOut), cells, 1.0) << what;
        EXPECT_NEAR(double(wallIn + wallOut), cells, 1.0) << what;
        EXPECT_NEAR(double(topIn), 0.44 * cells, 0.5) << what;
        EXPECT_NEAR(double(wallIn), 0.44 * cells, 0.5) << what;
        EXPECT_EQ(topIn, wallIn) << what;
        EXPECT_EQ(topOut, wallOut) << what;
    }
}

TEST(SiOxidation, FlatSurfaceGrowsInwardAndOutwardAndMasksHoldTheFront)
{
    // Silicon below z = 30: 0.5 um at 100 units per micron reaches 22 units in and 28
    // out of the former surface at z = 30, measured to the cells' centres.
    const auto flat = [] { return makeVolume(4, 4, 80, [](uint32_t, uint32_t, uint32_t z) { return z < 30 ? silicon : 0u; }); };
    auto volume = flat();
    SimpleSiOxidation(volume.get(), 100.0).simulate(0.5);
    for (uint32_t x = 0; x < 4; ++x) {
        const std::vector<uint32_t> c = column(volume, x, 3);
        size_t in = 0, out = 0;
        for (uint32_t z = 0; z < 80; ++z) {
            const uint32_t expected = z < 8 ? silicon : z < 58 ? oxide : 0u;
            EXPECT_EQ(c[z], expected) << "z " << z;
            in += c[z] == oxide && z < 30;
            out += c[z] == oxide && z >= 30;
        }
        EXPECT_EQ(in, 22u);
        EXPECT_EQ(out, 28u);
    }
    // The default oxide of 10.546 units: 4.64 in (five layers, the fifth's centre 4.5
    // deep), 5.906 out (six).
    auto defaults = flat();
    SimpleSiOxidation(defaults.get(), 100.0).simulate(SimpleSiOxidation::dealGrove(2.0, 1273.0, 1.0).thickness);
    EXPECT_EQ(count(defaults->materialIds(), oxide), 16u * 11u);
    EXPECT_EQ(column(defaults, 1, 1)[24], silicon);
    EXPECT_EQ(column(defaults, 1, 1)[25], oxide);
    EXPECT_EQ(column(defaults, 1, 1)[35], oxide);
    EXPECT_EQ(column(defaults, 1, 1)[36], 0u);
    // A layer oxidises once its centre, half a cell from the surface, is within reach:
    // 0.8 units (0.352 in, 0.448 out) convert nothing, 1 unit (0.44 in, 0.56 out) the
    // layer above the surface, 2 units (0.88 in, 1.12 out) one layer each way.
    for (const auto &[microns, below, above] :
         {std::tuple<double, size_t, size_t>{0.008, 0, 0}, {0.01, 0, 1}, {0.02, 1, 1}, {0.0, 0, 0}}) {
        auto thin = flat();
        SimpleSiOxidation(thin.get(), 100.0).simulate(microns);
        EXPECT_EQ(count(thin->materialIds(), oxide), 16u * (below + above)) << microns;
        EXPECT_EQ(column(thin, 0, 0)[29], below ? oxide : silicon) << microns;
        EXPECT_EQ(column(thin, 0, 0)[30], above ? oxide : 0u) << microns;
    }

    // An aluminium mask on the silicon for x < 5 neither oxidises nor lets the oxide
    // under or over it beyond the reach from the open silicon.
    const auto masked = [] {
        return makeVolume(12, 3, 30, [](uint32_t x, uint32_t, uint32_t z) -> uint32_t {
            if (z < 10)
                return silicon;
            return x < 5 && z < 12 ? aluminium : 0u;
        });
    };
    auto mask = masked();
    SimpleSiOxidation(mask.get(), 100.0).simulate(0.06); // 2.64 in, 3.36 out
    const std::vector<uint32_t> before = masked()->materialIds(), after = mask->materialIds();
    for (uint32_t x = 0; x < 12; ++x)
        for (uint32_t y = 0; y < 3; ++y)
            for (uint32_t z = 0; z < 30; ++z) {
                const uint32_t was = before[mask->index(x, y, z)], now = after[mask->index(x, y, z)];
                if (was == aluminium || x <= 1) {
                    EXPECT_EQ(now, was) << x << ", " << y << ", " << z;
                }
                if (x >= 8) { // open silicon: layers 7..9 in, 10..12 out
                    EXPECT_EQ(now, z >= 7 && z <= 12 ? oxide : was) << x << ", " << y << ", " << z;
                }
            }
}

TEST(DopingAndOxidation, CellsDoNotDependOnTheThreadCount)
{
    using Run = std::function<void(TotalVolume *)>;
    const std::vector<std::pair<const char *, Run>> runs = {
        {"simple doping", [](TotalVolume *v) { SimpleDoping(v, nDoped, 2.7f).simulate(); }},
        {"ion implantation", [](TotalVolume *v) { IonImplantation(v, pDoped, 4.0f, 1.5f, 2.2f).simulate(); }},
        {"oxidation", [](TotalVolume *v) { SimpleSiOxidation(v, 100.0).simulate(0.05); }},
    };
    for (const auto &run : runs) {
        std::vector<std::vector<uint32_t>> results;
        for (int threads : {1, 2, 7}) {
            PoolThreads pool(threads);
            auto volume = randomScene(29, 13, 17, 7);
            run.second(volume.get());
            results.push_back(volume->materialIds());
        }
        EXPECT_EQ(results[0], results[1]) << run.first;
        EXPECT_EQ(results[0], results[2]) << run.first;
        EXPECT_NE(results[0], randomScene(29, 13, 17, 7)->materialIds()) << run.first;
    }
}

class DopingOperationTest : public ::testing::Test, public OperationHarness
{
protected:
    // Runs the operation `make` gives on a new scene and the batch step on another;
    // both must give the same cells, numbers and marks.
    void expectOperationMatchesStep(const std::string &name, int32_t typeId, bool undoable,
                                    const std::function<OperationPtr()> &make, const ProcessData &batch)
    {
        SCOPED_TRACE(name);
        context.scene.reset();
        context.history.clear();
        context.latticeStale.clear();
        log->lines.clear();
        auto volume = scene();
        const std::vector<uint32_t> before = volume->materialIds();
        context.scene.add(volume);
        factory->make = make;
        context.activate(1);
        ASSERT_EQ(log->lines.size(), 2u);
        EXPECT_EQ(log->lines[0], name + ": Cell volume selected.");
        EXPECT_EQ(log->lines[1], name + ": Operation finished.");
        EXPECT_EQ(context.lastProcessByVolume.at(volume->getId()), typeId);
        EXPECT_TRUE(context.latticeStale.at(volume->getId()));
        const std::vector<uint32_t> after = volume->materialIds();
        EXPECT_NE(after, before);
        EXPECT_EQ(context.history.undoCount(), undoable ? 1u : 0u);
        if (undoable) {
            ASSERT_TRUE(context.history.undo());
            EXPECT_EQ(volume->materialIds(), before);
            ASSERT_TRUE(context.history.redo());
            EXPECT_EQ(volume->materialIds(), after);
        }

        OperationContext batchContext;
        ProcessListRunner runner(batchContext);
        auto batchVolume = scene();
        runner.setVolume(batchVolume);
        EXPECT_EQ(runner.run({batch}).outcome, ProcessListRunner::Outcome::Completed);
        EXPECT_EQ(batchVolume->materialIds(), after);
        EXPECT_EQ(batchContext.lastProcessByVolume.at(batchVolume->getId()), typeId);
        EXPECT_TRUE(batchContext.latticeStale.at(batchVolume->getId()));
    }
};

TEST_F(DopingOperationTest, OperationsMatchTheirBatchStepsAndNeedTheirParameters)
{
    expectOperationMatchesStep("Doping", 17, true, [&] {
        return described(context, 8, {{"Doping Depth", 2.5f}, {"Doped Material", nDoped}});
    }, step(8, {{"Doping Depth", 2.5f}, {"Doped Material_Id", nDoped}}));
    expectOperationMatchesStep("Ion Implantation", 3, true, [&] {
        return described(context, 14, {{"Doped Material", pDoped}, {"Implantation Depth", 3.0f},
                                       {"Vertical Spread", 1.0f}, {"Annealing Distance", 1.5f}});
    }, step(14, {{"Annealing Distance", 1.5f}, {"Implantation Depth", 3.0f}, {"Doped Material_Id", pDoped}, {"Vertical Spread", 1.0f}}));
    expectOperationMatchesStep("Simple Si Oxidation", 26, true, [&] {
        return described(context, 15, {{"OxidationTimeSet", true}, {"Oxidation Time", 2.0}, {"Oxidation Temperature", 1273.0},
                                       {"Oxidation Pressure", 1.0}, {"Micron Conversion", 20.0}});
    }, step(15, {{"OxidationTimeSet", true}, {"Micron Conversion", 20.0}, {"Oxidation Pressure", 1.0},
                 {"Oxidation Temperature", 1273.0}, {"Oxidation Time", 2.0}}));
    expectOperationMatchesStep("Simple Si Oxidation", 26, true, [&] {
        return described(context, 15, {{"OxidationTimeSet", true}, {"Ambient", 1u}, {"Oxidation Time", 0.5},
                                       {"Oxidation Temperature", 1173.0}, {"Oxidation Pressure", 0.5}, {"Micron Conversion", 50.0}});
    }, step(15, {{"OxidationTimeSet", true}, {"Micron Conversion", 50.0}, {"Oxidation Pressure", 0.5},
                 {"Oxidation Temperature", 1173.0}, {"Oxidation Time", 0.5}, {"Ambient", 1u}}));
    expectOperationMatchesStep("Simple Si Oxidation", 26, true, [&] {
        return described(context, 15, {{"OxidationTimeSet", false}, {"Oxidation Thickness", 2.5}, {"Micron Conversion", 1.0}});
    }, step(15, {{"OxidationTimeSet", false}, {"Micron Conversion", 1.0}, {"Oxidation Thickness", 2.5}}));

    // No options: canceled, nothing changes.
    const std::vector<std::pair<std::string, std::function<OperationPtr()>>> incomplete = {
        // A dialog rejected: the operation has no values.
        {"Doping", [&] { return described(context, 8); }},
        {"Ion Implantation", [&] { return described(context, 14); }},
        {"Simple Si Oxidation", [&] { return described(context, 15); }},
    };
    for (const auto &c : incomplete) {
        context.scene.reset();
        auto volume = scene();
        const std::vector<uint32_t> before = volume->materialIds();
        context.scene.add(volume);
        log->lines.clear();
        factory->make = c.second;
        context.activate(1);
        ASSERT_EQ(log->lines.size(), 2u);
        EXPECT_EQ(log->lines[1], c.first + ": Operation canceled.");
        EXPECT_EQ(volume->materialIds(), before);
    }
    EXPECT_EQ(Core::Processes::DescribedProcessOperation(context, *Core::Processes::ProcessRegistry::instance().byBatchType(8))
                  .getSnapshot()
                  .getKey(),
              "Doping");
}

TEST_F(DopingOperationTest, BatchStepsRefuseMissingAndInvalidValues)
{
    ProcessListRunner runner(context);
    auto volume = scene();
    runner.setVolume(volume);
    const std::vector<uint32_t> before = volume->materialIds();
    EXPECT_EQ(runner.runStep(step(8, {{"Doping Depth", 2.0f}})), 1);
    EXPECT_EQ(runner.runStep(step(8, {{"Doping Depth", -2.0f}, {"Doped Material_Id", nDoped}})), 2);
    EXPECT_EQ(runner.runStep(step(14, {{"Annealing Distance", 1.0f}, {"Implantation Depth", 3.0f}, {"Doped Material_Id", nDoped}})), 1);
    EXPECT_EQ(runner.runStep(step(14, {{"Annealing Distance", 1.0f}, {"Implantation Depth", QString("deep")}, {"Doped Material_Id", nDoped}, {"Vertical Spread", 1.0f}})), 2);
    EXPECT_EQ(runner.runStep(step(15, {{"Micron Conversion", 1.0}, {"Oxidation Thickness", 2.0}})), 1);
    // Time chosen: the thickness alone is not enough.
    EXPECT_EQ(runner.runStep(step(15, {{"OxidationTimeSet", true}, {"Micron Conversion", 1.0}, {"Oxidation Thickness", 2.0}})), 1);
    EXPECT_EQ(runner.runStep(step(15, {{"OxidationTimeSet", false}, {"Oxidation Thickness", 2.0}})), 1);
    EXPECT_EQ(runner.runStep(step(15, {{"OxidationTimeSet", false}, {"Micron Conversion", 0.0}, {"Oxidation Thickness", 2.0}})), 2);
    EXPECT_EQ(runner.runStep(step(15, {{"OxidationTimeSet", true}, {"Micron Conversion", 1.0}, {"Oxidation Pressure", -1.0},
                                       {"Oxidation Temperature", 1273.0}, {"Oxidation Time", 2.0}})), 2);
    EXPECT_EQ(runner.runStep(step(15, {{"OxidationTimeSet", true}, {"Micron Conversion", 1.0}, {"Oxidation Pressure", 1.0},
                                       {"Oxidation Temperature", 1273.0}, {"Oxidation Time", 2.0}, {"Ambient", 2u}})), 2);
    EXPECT_EQ(volume->materialIds(), before);
    EXPECT_TRUE(context.lastProcessByVolume.empty());
    EXPECT_TRUE(context.latticeStale.empty());
}

TEST_F(DopingOperationTest, OxidationStepsWithoutAnAmbientGrowDryOxide)
{
    // The same time, temperature and pressure: a step written before the ambient existed,
    // one naming dry O2 and one naming steam.
    const auto run = [](const std::vector<std::pair<QString, QVariant>> &extra) {
        OperationContext c;
        ProcessListRunner runner(c);
        auto volume = makeVolume(3, 3, 60, [](uint32_t, uint32_t, uint32_t z) { return z < 20 ? silicon : 0u; });
        runner.setVolume(volume);
        std::vector<std::pair<QString, QVariant>> values = {{"OxidationTimeSet", true}, {"Micron Conversion", 20.0},
                                                            {"Oxidation Pressure", 1.0}, {"Oxidation Temperature", 1273.0},
                                                            {"Oxidation Time", 1.0}};
        values.insert(values.end(), extra.begin(), extra.end());
        ProcessData data(15);
        for (const auto &[key, value] : values)
            data.setParameter(key, value, true);
        EXPECT_EQ(runner.run({data}).outcome, ProcessListRunner::Outcome::Completed);
        return count(volume->materialIds(), oxide) / 9u;
    };
    // 0.0714 um dry and 0.4496 um steam at 20 units per micron: 1.43 cells (0.63 in and
    // 0.80 out: a layer each way) and 8.99 cells (3.96 in, 5.03 out).
    EXPECT_EQ(run({}), 2u);
    EXPECT_EQ(run({{"Ambient", 0u}}), 2u);
    EXPECT_EQ(run({{"Ambient", 1u}}), 9u);
}
