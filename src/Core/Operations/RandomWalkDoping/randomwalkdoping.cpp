#include "Core/Operations/RandomWalkDoping/randomwalkdoping.h"

#include "Model/Automaton/fieldpainter.h"
#include "Model/Automaton/slabrunner.h"

#include "Model/Process/processfactory.h"

#include <QDateTime>
#include <QtDebug>
#include <algorithm>
#include <cmath>
#include <limits>

namespace Core {
namespace Operations {

using Model::Automaton::TotalVolume;
using Model::Automaton::Voxel;

namespace {

constexpr int32_t fieldSlots = static_cast<int32_t>(TotalVolume::particleFieldSlots);
constexpr int32_t stay = 6;
// Up to this many particles each one is drawn for; above it six binomial draws split the
// cell's particles.
constexpr int32_t perParticleLimit = 40;
constexpr uint32_t simpleDopingProcess = 13;
constexpr double twoPi = 6.283185307179586;
constexpr double third = static_cast<double>(0.33333334f);
// Counts below this have their binomial deviations tabled.
constexpr int32_t tabledCounts = 4096;

double deviation(int32_t n, double q)
{
    return std::sqrt((1.0 - q) * n * q);
}

std::vector<double> deviationTable(double q)
{
    std::vector<double> table(tabledCounts);
    for (int32_t n = 0; n < tabledCounts; ++n)
        table[static_cast<size_t>(n)] = deviation(n, q);
    return table;
}
constexpr float largestCount = 2147483520.0f; // the largest float below 2^31

// The smallest generator output r with r / 4294967295 >= limit, or 2^32 when none.
uint64_t outputLimit(double limit)
{
    uint64_t low = 0;
    uint64_t high = uint64_t(1) << 32;
    while (low < high) {
        const uint64_t middle = (low + high) / 2;
        if (static_cast<double>(middle) / 4294967295.0 >= limit)
            high = middle;
        else
            low = middle + 1;
    }
    return low;
}

// SplitMix64's finaliser: spreads every bit of the input over the output.
uint64_t mix(uint64_t v)
{
    v += 0x9e3779b97f4a7c15ull;
    v = (v ^ (v >> 30)) * 0xbf58476d1ce4e5b9ull;
    v = (v ^ (v >> 27)) * 0x94d049bb133111ebull;
    return v ^ (v >> 31);
}

bool isEmpty(int32_t low, int32_t high) { return low > high; }

} // namespace

const QString &RandomWalkDoping::fieldNameN = Model::Automaton::FieldPainter::fieldNameN;
const QString &RandomWalkDoping::fieldNameP = Model::Automaton::FieldPainter::fieldNameP;

QString RandomWalkDoping::fieldNameFor(uint32_t dopantMaterial)
{
    return dopantMaterial == 14 ? fieldNameN : fieldNameP;
}

QString RandomWalkDoping::parameterProblem(float d, float h, float dt, float cs, float ct, float time)
{
    auto number = [](float v) { return std::isfinite(v) && v >= 0.0f; };
    if (!number(h) || !number(dt) || h == 0.0f || dt == 0.0f)
        return QStringLiteral("the cell size and the time step must be greater than 0.");
    if (!number(d) || !number(cs) || !number(ct) || !number(time))
        return QStringLiteral("the diffusion coefficient, the concentrations and the doping time must be numbers of 0 or more.");
    const float moving = d * dt * 6.0f / (h * h);
    if (!std::isfinite(moving) || moving > 1.0f)
        return QStringLiteral("the time step is too long for this cell size and diffusion coefficient (D x dt x 6 / h^2 exceeds 1).");
    if (!(h * h * h * cs < largestCount))
        return QStringLiteral("the surface concentration gives more particles per cell than can be counted.");
    if (!(time / dt < largestCount))
        return QStringLiteral("the doping time holds too many time steps.");
    return QString();
}

RandomWalkDoping::RandomWalkDoping(TotalVolume *volume, uint32_t dopantMaterial, float diffusionCoefficient,
                                   float cellSize, float timeStep, float surfaceConcentration,
                                   float dopingThreshold, std::optional<uint32_t> fixedSeed)
    : volume(volume),
      stayProbability(1.0f - diffusionCoefficient * timeStep * 6.0f / (cellSize * cellSize)),
      moveProbability((1.0f - stayProbability) / 6.0f), timeStep(timeStep), dopantMaterial(dopantMaterial),
      fieldName(fieldNameFor(dopantMaterial)), strideY(static_cast<int32_t>(volume->getSizeY())),
      strideZ(static_cast<int32_t>(volume->getSizeZ())),
      runnable(parameterProblem(diffusionCoefficient, cellSize, timeStep, surfaceConcentration,
                                dopingThreshold, 0.0f).isEmpty())
{
    if (runnable) {
        surfaceCount = static_cast<int32_t>(cellSize * cellSize * cellSize * surfaceConcentration);
        const float threshold = cellSize * cellSize * cellSize * dopingThreshold;
        thresholdCount = threshold < largestCount ? static_cast<int32_t>(threshold) : std::numeric_limits<int32_t>::max();
    }

    particleField = volume->particleField(fieldName);
    fieldCreated = particleField == nullptr;
    if (fieldCreated)
        particleField = volume->createParticleField(fieldName);

    seed = fixedSeed && *fixedSeed != 0 ? *fixedSeed : static_cast<uint32_t>(QDateTime::currentSecsSinceEpoch());

    for (uint32_t id : Model::Process::ProcessFactory::instance()->getProcess(simpleDopingProcess).compatibleMaterials) {
        if (id < dopableTable.size())
            dopableTable[id] = true;
        else
            dopableLarge.push_back(id);
    }
    std::sort(dopableLarge.begin(), dopableLarge.end());

    for (size_t k = 0; k < moveLimits.size(); ++k)
        moveLimits[k] = outputLimit(static_cast<double>(k + 1) * static_cast<double>(moveProbability));
    stayDeviations = deviationTable(stayProbability);
    thirdDeviations = deviationTable(third);
    halfDeviations = deviationTable(0.5);
}

int64_t RandomWalkDoping::stepsFor(float dopingTime) const
{
    const float steps = dopingTime / timeStep;
    if (!(steps > 0.0f))
        return 0;
    return steps < largestCount ? static_cast<int64_t>(steps) : 0;
}

bool RandomWalkDoping::dopable(uint32_t material) const
{
    if (material < dopableTable.size())
        return dopableTable[material];
    return std::binary_search(dopableLarge.begin(), dopableLarge.end(), material);
}

void RandomWalkDoping::dope(float dopingTime)
{
    Model::Automaton::VoxelLock lock(*volume);
    voxels = lock.voxels();
    const int64_t steps = runnable ? stepsFor(dopingTime) : 0;
    qDebug().nospace() << "Steps to run: " << steps;
    if (steps > 0) {
        initialize();
        for (int64_t i = 0; i < steps; ++i)
            step(static_cast<uint32_t>(i));
        finish();
    }
    voxels = nullptr;
}

void RandomWalkDoping::initialize()
{
    const size_t cells = volume->getCellCount();
    states.assign(cells, 0);
    for (size_t i = 0; i < cells; ++i) {
        int32_t *counts = particleField + i * fieldSlots;
        if (dopable(voxels[i].getMaterialId())) {
            voxels[i].setMarked(false);
            if (fieldCreated)
                std::fill(counts, counts + fieldSlots, 0);
        } else {
            voxels[i].setMarked(true);
            states[i] = stateMarked;
            std::fill(counts, counts + fieldSlots, 0);
        }
    }
    // A reused field may hold particles anywhere.
    const size_t columns = static_cast<size_t>(volume->getSizeX()) * strideY;
    occupied.assign(columns, Span());
    working.assign(columns, Span());
    reached.assign(columns, Span());
    for (size_t column = 0; column < columns; ++column) {
        Span &span = occupied[column];
        for (int32_t z = 0; z < strideZ; ++z) {
            const int32_t *counts = particleField + (column * strideZ + static_cast<size_t>(z)) * fieldSlots;
            if (std::any_of(counts, counts + fieldSlots, [](int32_t n) { return n != 0; })) {
                if (isEmpty(span.low, span.high))
                    span.low = z;
                span.high = z;
            }
        }
    }
    markSurfaces();
}

// A walking cell with an empty face neighbour inside the volume (no wrap) is a surface
// cell, where the particles enter.
void RandomWalkDoping::markSurfaces()
{
    const int64_t sx = volume->getSizeX();
    const int64_t sy = strideY;
    const int64_t sz = strideZ;
    const bool entering = surfaceCount > 0;
    surfaces.assign(static_cast<size_t>(sx * sy), Span());
    for (int64_t x = 0; x < sx; ++x)
        for (int64_t y = 0; y < sy; ++y) {
            Span &span = surfaces[static_cast<size_t>(x * sy + y)];
            for (int64_t z = 0; z < sz; ++z) {
                const size_t i = static_cast<size_t>((x * sy + y) * sz + z);
                uint8_t &state = states[i];
                if (state & stateMarked)
                    continue;
                state = 0;
                if (!entering)
                    continue;
                const bool open = (z > 0 && voxels[i - 1].getMaterialId() == 0) ||
                                  (z + 1 < sz && voxels[i + 1].getMaterialId() == 0) ||
                                  (y > 0 && voxels[i - sz].getMaterialId() == 0) ||
                                  (y + 1 < sy && voxels[i + sz].getMaterialId() == 0) ||
                                  (x > 0 && voxels[i - sy * sz].getMaterialId() == 0) ||
                                  (x + 1 < sx && voxels[i + sy * sz].getMaterialId() == 0);
                if (open) {
                    state = stateSurface;
                    if (isEmpty(span.low, span.high))
                        span.low = static_cast<int32_t>(z);
                    span.high = static_cast<int32_t>(z);
                }
            }
        }
}

RandomWalkDoping::Generator RandomWalkDoping::layerGenerator(uint32_t stepIndex, int64_t x) const
{
    const uint64_t key = mix(mix((uint64_t(seed) << 32) | stepIndex) ^ static_cast<uint64_t>(x));
    return Generator(static_cast<uint32_t>(key ^ (key >> 32)));
}

// The gather of a cell reads the movers of its six neighbours and the distribution
// replaces them, so a layer is distributed once the layers on both sides have gathered.
// Each slab gathers its layers in order and distributes layer x - 1 after gathering x,
// which keeps the layer in the cache; its first and last layers, which the neighbouring
// slabs (or, across the wrap in x, the slab at the other end) still read, are
// distributed once every slab has gathered.
void RandomWalkDoping::step(uint32_t stepIndex)
{
    const Model::Automaton::Slabs slabs = Model::Automaton::Slabs::forPool(volume->getSizeX());
    slabs.run([&](int32_t s) {
        const int64_t first = slabs.first(s);
        const int64_t last = slabs.last(s);
        for (int64_t x = first; x < last; ++x) {
            gatherLayer(x);
            if (x - 1 > first)
                distributeLayer(x - 1, stepIndex);
        }
    });
    slabs.run([&](int32_t s) {
        const int64_t first = slabs.first(s);
        const int64_t last = slabs.last(s) - 1;
        distributeLayer(first, stepIndex);
        if (last > first)
            distributeLayer(last, stepIndex);
    });
    occupied.swap(reached);
    // A dopant of id 0 empties cells and so makes new surfaces for the next step.
    if (dopantMaterial == 0 && surfaceCount > 0)
        markSurfaces();
}

void RandomWalkDoping::gatherLayer(int64_t x)
{
    const int64_t sx = volume->getSizeX();
    const int64_t sy = strideY;
    const int64_t sz = strideZ;
    const int64_t row = sz * fieldSlots;
    const size_t layerCells = static_cast<size_t>(sy * sz);
    const int64_t xm = x == 0 ? sx - 1 : x - 1;
    const int64_t xp = x + 1 == sx ? 0 : x + 1;
    const int32_t *left = particleField + static_cast<size_t>(xm) * layerCells * fieldSlots;
    const int32_t *right = particleField + static_cast<size_t>(xp) * layerCells * fieldSlots;
    const int32_t *layer = particleField + static_cast<size_t>(x) * layerCells * fieldSlots;
    for (int64_t y = 0; y < sy; ++y) {
        const int64_t ym = y == 0 ? sy - 1 : y - 1;
        const int64_t yp = y + 1 == sy ? 0 : y + 1;
        const size_t column = static_cast<size_t>(x * sy + y);

        // Particles reach this column's cells from its own occupied range, one cell
        // further in z, and from the neighbouring columns' ranges at the same heights.
        int32_t low = std::numeric_limits<int32_t>::max();
        int32_t high = -1;
        auto include = [&](const Span &span, int32_t widen) {
            if (isEmpty(span.low, span.high))
                return;
            low = std::min(low, std::max(span.low - widen, 0));
            high = std::max(high, std::min(span.high + widen, strideZ - 1));
        };
        include(occupied[column], 1);
        include(occupied[static_cast<size_t>(xm * sy + y)], 0);
        include(occupied[static_cast<size_t>(xp * sy + y)], 0);
        include(occupied[static_cast<size_t>(x * sy + ym)], 0);
        include(occupied[static_cast<size_t>(x * sy + yp)], 0);
        include(surfaces[column], 0);
        Span &span = working[column];
        Span &holding = reached[column];
        holding = Span();
        if (low > high) {
            span = Span();
            continue;
        }
        span.low = low;
        span.high = high;

        const size_t first = column * static_cast<size_t>(sz);
        int32_t *counts = particleField + first * fieldSlots;
        const uint8_t *state = states.data() + first;
        // Slot l of the neighbour at offset l arrives here.
        const int32_t *fromFront = layer + ym * row + 2;
        const int32_t *fromBack = layer + yp * row + 3;
        const int32_t *fromLeft = left + y * row + 4;
        const int32_t *fromRight = right + y * row + 5;
        for (int64_t z = low; z <= high; ++z) {
            if (state[z] & stateMarked)
                continue;
            const int64_t c = z * fieldSlots;
            int64_t n;
            if (state[z] & stateSurface) {
                n = surfaceCount;
            } else {
                n = int64_t(counts[c + stay]) + fromFront[c] + fromBack[c] + fromLeft[c] + fromRight[c];
                if (z > 0)
                    n += counts[c - fieldSlots + 0];
                if (z + 1 < sz)
                    n += counts[c + fieldSlots + 1];
            }
            counts[c + stay] = static_cast<int32_t>(std::min<int64_t>(n, std::numeric_limits<int32_t>::max()));
            if (n > 0) {
                if (isEmpty(holding.low, holding.high))
                    holding.low = static_cast<int32_t>(z);
                holding.high = static_cast<int32_t>(z);
            }
        }
    }
}

void RandomWalkDoping::distributeLayer(int64_t x, uint32_t stepIndex)
{
    Generator generator = layerGenerator(stepIndex, x);
    Deviates deviates;
    const uint8_t *state = states.data();
    const uint64_t l0 = moveLimits[0], l1 = moveLimits[1], l2 = moveLimits[2], l3 = moveLimits[3],
                   l4 = moveLimits[4], l5 = moveLimits[5];
    const double stayQ = stayProbability;
    for (int64_t y = 0; y < strideY; ++y) {
        const size_t column = static_cast<size_t>(x * strideY + y);
        const Span span = working[column];
        const size_t begin = column * static_cast<size_t>(strideZ) + static_cast<size_t>(std::max(span.low, 0));
        const size_t end = column * static_cast<size_t>(strideZ) + static_cast<size_t>(span.high + 1);
        for (size_t i = begin; i < end; ++i) {
            if (state[i] & stateMarked)
                continue;
            int32_t *counts = particleField + i * fieldSlots;
            const int32_t n = counts[stay];
            if (n <= perParticleLimit) {
                // reached[k]: the particles whose number reaches moveLimits[k]; a particle
                // goes to the slot counting the limits it reaches.
                uint32_t reached0 = 0, reached1 = 0, reached2 = 0, reached3 = 0, reached4 = 0, reached5 = 0;
                for (size_t left = static_cast<size_t>(n); left > 0;) {
                    size_t taken = 0;
                    const uint32_t *numbers = generator.take(left, &taken);
                    for (size_t p = 0; p < taken; ++p) {
                        const uint64_t r = numbers[p];
                        reached0 += r >= l0;
                        reached1 += r >= l1;
                        reached2 += r >= l2;
                        reached3 += r >= l3;
                        reached4 += r >= l4;
                        reached5 += r >= l5;
                    }
                    left -= taken;
                }
                counts[0] = n - static_cast<int32_t>(reached0);
                counts[1] = static_cast<int32_t>(reached0 - reached1);
                counts[2] = static_cast<int32_t>(reached1 - reached2);
                counts[3] = static_cast<int32_t>(reached2 - reached3);
                counts[4] = static_cast<int32_t>(reached3 - reached4);
                counts[5] = static_cast<int32_t>(reached4 - reached5);
                counts[stay] = static_cast<int32_t>(reached5);
            } else {
                const int32_t staying = binomial(generator, deviates, n, stayQ, stayDeviations);
                const int32_t rest = n - staying;
                const int32_t a = binomial(generator, deviates, rest, third, thirdDeviations);
                const int32_t b = binomial(generator, deviates, rest - a, 0.5, halfDeviations);
                const int32_t c = rest - a - b;
                counts[0] = binomial(generator, deviates, a, 0.5, halfDeviations);
                counts[1] = a - counts[0];
                counts[2] = binomial(generator, deviates, b, 0.5, halfDeviations);
                counts[3] = b - counts[2];
                counts[4] = binomial(generator, deviates, c, 0.5, halfDeviations);
                counts[5] = c - counts[4];
                counts[stay] = staying;
            }
            // The cell's whole count, not only the particles that stay, is its concentration.
            if (n > thresholdCount)
                voxels[i].setMaterialId(dopantMaterial);
        }
    }
}

// Normal approximation of a binomial draw, rounded half up and redrawn until it lies in
// 0..n. Deviates come in Box-Muller pairs; the second of a pair serves the next draw of
// the layer, which halves the logarithms, roots and cosines the walk takes.
int32_t RandomWalkDoping::binomial(Generator &generator, Deviates &deviates, int32_t n, double q,
                                   const std::vector<double> &deviations)
{
    const double mean = n * q;
    const double spread = n < tabledCounts ? deviations[static_cast<size_t>(n)] : deviation(n, q);
    constexpr double scale = 1.0 / 4294967296.0;
    for (;;) {
        double z;
        if (deviates.spare) {
            z = deviates.value;
            deviates.spare = false;
        } else {
            double u1;
            do
                u1 = static_cast<double>(generator()) * scale;
            while (!(u1 < 1.0));
            double u2;
            do
                u2 = static_cast<double>(generator()) * scale;
            while (!(u2 < 1.0));
            const double radius = std::sqrt(-2.0 * std::log(1.0 - u2));
            const double angle = twoPi * u1;
            z = radius * std::cos(angle);
            deviates.value = radius * std::sin(angle);
            deviates.spare = true;
        }
        const double k = std::floor(mean + spread * z + 0.5);
        if (k >= 0.0 && k <= n)
            return static_cast<int32_t>(k);
    }
}

void RandomWalkDoping::finish()
{
    const size_t cells = volume->getCellCount();
    for (size_t i = 0; i < cells; ++i)
        if (!dopable(voxels[i].getMaterialId()))
            std::fill(particleField + i * fieldSlots, particleField + (i + 1) * fieldSlots, 0);
}

} // namespace Operations
} // namespace Core
