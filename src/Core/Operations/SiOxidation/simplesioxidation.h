#pragma once

#include "Core/Operations/DistanceCounting/abstractdistancecountingautomatonbase.h"
#include "Core/Operations/DistanceCounting/distancecountingautomaton.h"

#include <vector>

namespace Core {
namespace Operations {

// Thermal oxidation of silicon: oxide (material 3) grows on every exposed surface of an
// oxidisable material (catalogue process 12), 44 % of its thickness into the material
// and 56 % outwards into empty space. Distances are measured from the former surface,
// the faces between oxidisable and empty cells, to the cells' centres: the cells on
// both sides of such a face start half a cell from it, so top faces and side walls
// alike get the asked thickness to the cell. Other solids (masks) neither oxidise nor
// let the oxide pass.
class SimpleSiOxidation final
    : public DistanceCountingAutomaton<SimpleSiOxidation, AbstractDistanceCountingAutomatonBase>
{
public:
    // The oxidising gas. Dry O2 is the default, so that runs that name none keep their
    // results.
    enum class Ambient : uint32_t { DryOxygen = 0, Steam = 1 };

    // The Deal-Grove linear-parabolic law, in microns and hours.
    struct DealGrove
    {
        double parabolicRate; // B, um^2 / h
        double linearRate;    // B / A, um / h
        double a;             // A, um
        double tau;           // h: the time the initial oxide stands for (none in steam)
        double thickness;     // x at the given time, um
    };
    // Oxide grown in `hours` at `kelvin` in a furnace at `atmospheres`. Both rates are
    // proportional to the oxidant's partial pressure, which is the furnace pressure in dry
    // O2 and 640/760 of it in (pyrogenic) steam.
    static DealGrove dealGrove(double hours, double kelvin, double atmospheres, Ambient ambient = Ambient::DryOxygen);

    // The fraction of the oxide thickness that lies outside the former surface.
    static constexpr float outwardFraction = 0.56f;
    static constexpr uint32_t oxideMaterial = 3;

    SimpleSiOxidation(Model::Automaton::TotalVolume *volume, double micronConversion);

    // Grows `microns` of oxide. A thickness of 0 (or less) changes nothing.
    void simulate(double microns);
    // The design's count for a thickness in length units: ceil(0.56 T x F / m).
    int64_t stepCount(double lengthUnits) const;

    float inwardReachSquared() const { return inwardSquared; }
    float outwardReachSquared() const { return outwardSquared; }

protected:
    // Classes the cells; each exposed cell puts its changeable neighbours into the first
    // front (across a slice bound through the hand-over sets).
    void initializeSlice(uint32_t first, uint32_t last, int32_t slice) override;
    bool handsOverDuringInitialization() const override { return true; }
    void finalizeSlice(uint32_t first, uint32_t last, int32_t slice) override;
    void finalizeCell(uint32_t cell, int32_t slice) override;

private:
    friend class DistanceCountingAutomaton<SimpleSiOxidation, AbstractDistanceCountingAutomatonBase>;

    bool isOxidisable(uint32_t materialId) const
    {
        for (uint32_t id : oxidisableMaterials)
            if (id == materialId)
                return true;
        return false;
    }
    // Half the distance to the nearest face neighbour whose material `faces` accepts, as
    // a distance vector (one axis), in `half`; false when no face neighbour does.
    template <class Faces>
    bool halfCellTowards(uint32_t x, uint32_t y, uint32_t z, uint32_t cell, Faces &&faces, float half[3]) const;

    void initializeOne(uint32_t x, uint32_t y, uint32_t z, uint32_t cell, CellFront &front);
    void initializeCellOfSlice(uint32_t x, uint32_t y, uint32_t z, uint32_t cell, uint32_t first, uint32_t last,
                               CellFront &front, int32_t slice);
    float limitFor(const Voxel &cell) const { return cell.getMaterialId() == 0 ? outwardSquared : inwardSquared; }
    uint32_t writtenMaterial(const Voxel &cell) const { return cell.getMaterialId(); }
    void finalize(Voxel &cell) const
    {
        const float d = cell.getDistanceX() * cell.getDistanceX() + cell.getDistanceY() * cell.getDistanceY() +
                        cell.getDistanceZ() * cell.getDistanceZ();
        const uint32_t m = cell.getMaterialId();
        if ((m == 0 && d <= outwardSquared) || (m != 0 && isOxidisable(m) && d <= inwardSquared))
            cell.setMaterialId(oxideMaterial);
    }

    double thickness = 0.0;
    double micronConversion;
    float inwardSquared = 0.0f;
    float outwardSquared = 0.0f;
    std::vector<uint32_t> oxidisableMaterials;
};

} // namespace Operations
} // namespace Core
