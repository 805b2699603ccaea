#include "Core/Operations/SiOxidation/simplesioxidation.h"

#include "Core/Operations/DopingOperation/dopablematerials.h"

#include <cmath>
#include <limits>
#include <mutex>

namespace Core {
namespace Operations {

constexpr float SimpleSiOxidation::outwardFraction;
constexpr uint32_t SimpleSiOxidation::oxideMaterial;

namespace {

// Boltzmann's constant, eV / K.
constexpr double boltzmann = 8.617333262e-5;

} // namespace

SimpleSiOxidation::DealGrove SimpleSiOxidation::dealGrove(double hours, double kelvin, double atmospheres,
                                                          Ambient ambient)
{
    DealGrove g;
    if (ambient == Ambient::Steam) {
        // Steam: Deal and Grove's rate constants for water vapour at 640 torr, the
        // pyrogenic steam of a furnace at 1 atm (B. E. Deal and A. S. Grove, J. Appl.
        // Phys. 36, 3770 (1965); as tabulated in Plummer, Deal and Griffin, "Silicon VLSI
        // Technology", 2000, table 6-2): B = 386 um^2/h exp(-0.78 eV / kT),
        // B/A = 1.63e8 um/h exp(-2.05 eV / kT). Both scale with the water's partial
        // pressure, which is the same share of the furnace pressure. Steam oxidation
        // starts from bare silicon: no initial oxide.
        g.parabolicRate = 386.0 * std::exp(-0.78 / (boltzmann * kelvin)) * atmospheres;
        g.linearRate = 1.63e8 * std::exp(-2.05 / (boltzmann * kelvin)) * atmospheres;
        g.a = g.parabolicRate / g.linearRate;
        g.tau = 0.0;
    } else {
        // Dry O2, B about 1.29 eV and B/A about 2.02 eV, both proportional to the oxygen
        // pressure. The fast early growth in dry oxygen is Deal and Grove's initial
        // oxide of 25 nm: tau = (xi^2 + A xi) / B.
        g.parabolicRate = 1297.907373 * std::exp(-14.92366568 * 1000.0 / kelvin) * atmospheres * 0.999264839884312;
        g.linearRate = 7973245.767 * std::exp(-23.43965534 * 1000.0 / kelvin) * atmospheres;
        g.a = g.parabolicRate / g.linearRate;
        g.tau = (0.025 * g.a + 0.000625) / g.parabolicRate;
    }
    g.thickness = (std::sqrt(4.0 * g.parabolicRate * (hours + g.tau) + g.a * g.a) - g.a) / 2.0;
    // No oxygen (or a temperature so low that the rate is 0 in double precision) grows
    // nothing, rather than the infinite or undefined thickness the formula gives then.
    if (!(g.parabolicRate > 0.0) || !std::isfinite(g.thickness) || g.thickness < 0.0)
        g.thickness = 0.0;
    return g;
}

SimpleSiOxidation::SimpleSiOxidation(Model::Automaton::TotalVolume *volume, double micronConversion)
    : DistanceCountingAutomaton(volume), micronConversion(micronConversion)
{
    oxidisableMaterials = catalogueMaterials(siOxidationProcess);
    for (uint32_t id : oxidisableMaterials)
        addChangeableMaterial(id);
    addChangeableMaterial(0);
    // Vectors only ever grow away from the source: every component counts positive.
    computeNeighbourVectors();
    for (auto &vector : neighbourVectors)
        for (float &component : vector)
            component = std::fabs(component);
}

int64_t SimpleSiOxidation::stepCount(double lengthUnits) const
{
    const double outward = static_cast<double>(outwardFraction) * lengthUnits;
    return etchingStepCount(static_cast<float>(outward), smallestCellSize());
}

void SimpleSiOxidation::simulate(double microns)
{
    thickness = microns * micronConversion;
    // With no thickness every free cell would sit at distance 0 and be taken by the
    // finalisation; nothing grows, so nothing runs. An unbounded thickness is no
    // thickness either.
    if (!(thickness > 0.0) || !std::isfinite(thickness))
        return;
    const double outward = static_cast<double>(outwardFraction) * thickness;
    const float reachOut = static_cast<float>(outward);
    const float reachIn = static_cast<float>(thickness - outward);
    inwardSquared = reachIn * reachIn;
    outwardSquared = reachOut * reachOut;
    // Like a deposition, the fronts run until no cell within reach can improve.
    run(stepCount(thickness) > 0 ? std::numeric_limits<int64_t>::max() : 0);
}

template <class Faces>
bool SimpleSiOxidation::halfCellTowards(uint32_t x, uint32_t y, uint32_t z, uint32_t cell, Faces &&faces,
                                        float half[3]) const
{
    // Every neighbour vector lies along one axis, so the sum of its components is its length.
    float nearest = std::numeric_limits<float>::infinity();
    forEachNeighbour(x, y, z, cell, [&](int k, uint32_t n, uint32_t) {
        const float length = neighbourVectors[k][0] + neighbourVectors[k][1] + neighbourVectors[k][2];
        if (length < nearest && faces(voxels[n].getMaterialId())) {
            nearest = length;
            for (int i = 0; i < 3; ++i)
                half[i] = neighbourVectors[k][i] * 0.5f;
        }
    });
    return nearest < std::numeric_limits<float>::infinity();
}

void SimpleSiOxidation::initializeCellOfSlice(uint32_t x, uint32_t y, uint32_t z, uint32_t cell, uint32_t first,
                                              uint32_t last, CellFront &front, int32_t slice)
{
    Voxel &v = voxels[cell];
    const uint32_t m = v.getMaterialId();
    const float t = static_cast<float>(thickness);
    if (m != 0 && !isOxidisable(m)) {
        v.setMarked(true);
        v.setDistance(t, t, t);
        return;
    }
    // The former surface lies on the faces between oxidisable and empty cells. The cells
    // on either side of it are half a cell from it and start the oxide: inwards from the
    // exposed oxidisable cells, outwards from the empty cells on them. Counting the
    // outward growth from the surface rather than from the silicon cell's centre gives
    // top faces the same thickness as side walls.
    float half[3] = {0.0f, 0.0f, 0.0f};
    const bool source =
        m != 0 ? halfCellTowards(x, y, z, cell, [](uint32_t n) { return n == 0; }, half)
               : halfCellTowards(x, y, z, cell, [this](uint32_t n) { return n != 0 && isOxidisable(n); }, half);
    if (source) {
        v.setMarked(true);
        v.setDistance(half[0], half[1], half[2]);
        // The free cells the first step can reach are the neighbours of the sources:
        // queueing them from here spares every inner cell a look at its neighbours'
        // neighbours; queued cells that turn out marked stop at once.
        queueNeighbours(x, y, z, cell, first, last, front, slice);
        return;
    }
    v.setMarked(false);
    v.setDistance(t, t, t);
}

void SimpleSiOxidation::initializeSlice(uint32_t first, uint32_t last, int32_t slice)
{
    const size_t s = static_cast<size_t>(slice);
    const std::unique_lock<std::mutex> lock = openSlice(s);
    CellFront &front = fronts[s];
    for (uint32_t x = first; x < last; ++x)
        for (uint32_t y = 0; y < sizeY; ++y) {
            const uint32_t column = static_cast<uint32_t>(volume->index(x, y, 0));
            for (uint32_t z = 0; z < sizeZ; ++z)
                initializeCellOfSlice(x, y, z, column + z, first, last, front, slice);
        }
}

void SimpleSiOxidation::initializeOne(uint32_t x, uint32_t y, uint32_t z, uint32_t cell, CellFront &front)
{
    const int32_t slice = sliceOf(x);
    initializeCellOfSlice(x, y, z, cell, sliceFirst(slice), sliceLast(slice), front, slice);
}

void SimpleSiOxidation::finalizeSlice(uint32_t first, uint32_t last, int32_t)
{
    const size_t begin = volume->index(first, 0, 0);
    const size_t end = last < sizeX ? volume->index(last, 0, 0) : volume->getCellCount();
    for (size_t i = begin; i < end; ++i)
        finalize(voxels[i]);
}

void SimpleSiOxidation::finalizeCell(uint32_t cell, int32_t) { finalize(voxels[cell]); }

} // namespace Operations
} // namespace Core
