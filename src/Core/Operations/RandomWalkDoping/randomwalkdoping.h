#pragma once

#include "Core/Operations/RandomWalkDoping/mersennetwister.h"
#include "Model/Automaton/totalvolume.h"

#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace Core {
namespace Operations {

// Dopant diffusion as a random walk of particles from cell to cell. Cells next to an
// empty cell hold a fixed number of particles (the surface concentration); every step
// each particle of a dopable cell stays or moves to one of its six face neighbours.
// Particles that leave through the bottom or top face, or into a cell that is not
// dopable, are lost; x and y are periodic. A cell whose count exceeds the threshold
// becomes the dopant material.
//
// The counts live in a particle-count field of the volume, seven per cell: slots 0..5
// the particles that left in the last step towards -z, +z, -y, +y, -x, +x, slot 6 the
// ones that stayed. A field of the same dopant type left by an earlier run is continued.
//
// The steps run on the global thread pool, in slabs of x layers. Every x layer of every
// step draws from a generator of its own, seeded from the run's seed, the step and the
// layer, and a cell draws only when it holds particles; so the result depends on the
// seed alone, not on the thread count or the split. Per column the walk keeps the z
// range outside which every count is 0, and works only inside the ranges particles
// can reach in a step.
//
// Lengths in metres, times in seconds, concentrations in particles per cubic metre.
class RandomWalkDoping
{
public:
    // The volume's particle-count fields, named where the field view reads them.
    static const QString &fieldNameN; // dopant material 14
    static const QString &fieldNameP; // every other dopant
    static QString fieldNameFor(uint32_t dopantMaterial);

    // Why the values cannot be simulated, or an empty text when they can: the cell size
    // and time step must be positive, the rest not negative, D x dt x 6 / h^2 at most 1
    // (the stay probability is a probability), and the counts must fit 32 bits.
    static QString parameterProblem(float diffusionCoefficient, float cellSize, float timeStep,
                                    float surfaceConcentration, float dopingThreshold, float dopingTime);

    // Finds or creates the volume's field. Without a seed, or with seed 0, the walk is
    // seeded with the current time in seconds.
    RandomWalkDoping(Model::Automaton::TotalVolume *volume, uint32_t dopantMaterial,
                     float diffusionCoefficient, float cellSize, float timeStep,
                     float surfaceConcentration, float dopingThreshold,
                     std::optional<uint32_t> fixedSeed = std::nullopt);

    // Runs dopingTime / timeStep steps with the cells locked. Values that
    // parameterProblem() rejects run no step.
    void dope(float dopingTime);

    float getStayProbability() const { return stayProbability; }
    float getMoveProbability() const { return moveProbability; }
    int32_t getSurfaceCount() const { return surfaceCount; }
    int32_t getThresholdCount() const { return thresholdCount; }
    const QString &getFieldName() const { return fieldName; }
    bool isFieldCreated() const { return fieldCreated; }
    int32_t *getParticleField() const { return particleField; }
    // Steps dope(dopingTime) runs: the quotient in single precision, truncated.
    int64_t stepsFor(float dopingTime) const;
    uint32_t getSeed() const { return seed; }

private:
    using Generator = MersenneTwister;
    // A z range of one column, empty when low > high.
    struct Span
    {
        int32_t low = 1;
        int32_t high = 0;
    };

    void initialize();
    void step(uint32_t stepIndex);
    void finish();

    // The generator of x layer `x` in step `stepIndex`.
    Generator layerGenerator(uint32_t stepIndex, int64_t x) const;
    void gatherLayer(int64_t x);
    void distributeLayer(int64_t x, uint32_t stepIndex);
    void markSurfaces();
    bool dopable(uint32_t material) const;
    // The second standard normal deviate of a Box-Muller pair, kept for the next draw.
    struct Deviates
    {
        bool spare = false;
        double value = 0.0;
    };
    // Bin(n, q); `deviations` holds sqrt((1 - q) n q) for the small n.
    int32_t binomial(Generator &generator, Deviates &deviates, int32_t n, double q,
                     const std::vector<double> &deviations);

    Model::Automaton::TotalVolume *volume;
    Model::Automaton::Voxel *voxels = nullptr;
    float stayProbability;
    float moveProbability;
    float timeStep;
    uint32_t dopantMaterial;
    int32_t surfaceCount = 0;
    int32_t thresholdCount = 0;
    int32_t *particleField = nullptr;
    QString fieldName;
    int32_t strideY;
    int32_t strideZ;
    uint32_t seed;
    bool fieldCreated = false;

    bool runnable;
    // Per cell: stateMarked for cells the walk skips, stateSurface for cells next to an
    // empty cell (when particles enter at all). Kept apart from the voxels so the two
    // passes read one byte per cell.
    enum : uint8_t { stateMarked = 1, stateSurface = 2 };
    std::vector<uint8_t> states;
    // Per column (index x * sizeY + y): `occupied`, the z range outside which all seven
    // counts are 0; `surfaces`, the range of its surface cells; `working`, the range this
    // step gathers and distributes (the neighbours' and its own occupied ranges one cell
    // wider in z, and its surfaces); `reached`, the cells holding particles after this
    // step's gather, which become `occupied` for the next step.
    std::vector<Span> occupied;
    std::vector<Span> surfaces;
    std::vector<Span> working;
    std::vector<Span> reached;
    // Dopable material ids: a table for the small ids, a sorted list for the rest.
    std::array<bool, 256> dopableTable{};
    std::vector<uint32_t> dopableLarge;
    // A particle with generator output r goes to the slot counting the limits r reaches:
    // r < moveLimits[k] is u < (k + 1) x moveProbability with u = r / 4294967295.
    std::array<uint64_t, 6> moveLimits{};
    // Standard deviations of the binomial draws with the stay probability, 1/3 and 1/2.
    std::vector<double> stayDeviations;
    std::vector<double> thirdDeviations;
    std::vector<double> halfDeviations;
};

} // namespace Operations
} // namespace Core
