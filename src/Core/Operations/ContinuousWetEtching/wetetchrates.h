#pragma once

#include <cstdint>
#include <vector>

namespace Core {
namespace Operations {

// The etchants the continuous wet etch offers, by their number in process lists.
enum class Etchant : uint32_t {
    Koh30 = 0,  // 30 % KOH, 70 degrees C
    Tmah25 = 1, // 25 % TMAH, 80 degrees C
};

// What is known of an etchant: the plane rates measured at its reference temperature,
// the activation energy that carries the (100) rate to other temperatures, and the
// parameters of the atom removal rate (see WetEtchRates) calibrated to those plane rates.
// The planes' activation energies lie close together (0.595 eV for (100) and 0.60 eV for
// (110) in KOH), so the planes keep the rate ratios of the reference temperature at any
// temperature: the temperature sets how fast a (100) surface recedes, which is all an
// etch time needs.
//
// Sources of the figures:
// - 30 % KOH at 70 degrees C: (100) : (110) : (111) = 0.797 : 1.455 : 0.005 um/min;
//   activation energy 0.595 eV for (100) (H. Seidel, L. Csepregi, A. Heuberger,
//   H. Baumgaertel, J. Electrochem. Soc. 137 (1990) 3612-3626).
// - 25 % TMAH at 80 degrees C: (100) : (110) : (111) = 0.50 : 0.70 : 0.017 um/min, that is
//   (110) : (100) = 1.4 and (100) : (111) of about 30, activation energy 0.60 eV
//   (O. Tabata, R. Asahi, H. Funabashi, K. Shimaoka, S. Sugiyama, Sensors and Actuators A
//   34 (1992) 51-57; M. Shikida, K. Sato, K. Tokoro, D. Uchikawa, Sensors and Actuators A
//   80 (2000) 179-188).
struct EtchantData
{
    const char *name;        // "30 % KOH"
    double referenceCelsius; // where the plane rates were measured
    double rate100;          // um/min at the reference temperature
    double rate110;
    double rate111;
    double activationEnergy; // eV, for the Arrhenius law of the (100) rate
    // Removal rate parameters, in units of kT (see WetEtchRates).
    double epsilonSaturated;
    double epsilonUnsaturated;
    double etaSaturated;
    double etaUnsaturated;
    double mu;

    static const EtchantData &of(Etchant etchant);
    // Whether `number` names an etchant.
    static bool known(uint32_t number);

    // The (100) rate in um/min at `celsius`, by the Arrhenius law from the reference:
    // rate100 x exp(-Ea / k x (1 / T - 1 / Tref)).
    double rate100At(double celsius) const;
};

// Removal rate of a surface atom in the continuous wet etch, as a function of its
// neighbourhood: the bonded first neighbours split into saturated (four bonds, or fixed)
// and unsaturated ones, and the same for the second neighbours reached through them.
// Rates are in fills per unit of model time. The table is filled once, so the step
// looks a rate up instead of evaluating exponentials.
//
// An atom is held by its bonds: a bond to a bulk (saturated) neighbour costs
// epsilonSaturated, one to a surface (unsaturated, hydroxylated) neighbour the weaker
// epsilonUnsaturated; every second neighbour strengthens the back bonds a little
// (etaSaturated, etaUnsaturated). With E = epsilonU * uF + epsilonS * sF + etaU * uS +
// etaS * sS (in units of kT), the rate is the saturating Arrhenius (Fermi) form
// r = 1 / (1 + exp(E - mu)). A (100) atom has two bonds to bulk atoms and reaches 2
// unsaturated and 4 saturated second neighbours (0, 2, 2, 4); a (110) atom bonds to two
// surface atoms and one bulk atom (2, 1, 2, 5); a (111) atom has three bulk bonds
// (0, 3, 6, 3). Each etchant's mu puts the (100) atom at r = 0.5; its epsilons give the
// (110) and (111) atoms the rates that, with monolayers 0.35, 0.495 and 0.808 apart,
// make its measured plane rates. Weakly held atoms (one bond) go at about 1.
class WetEtchRates
{
public:
    static constexpr int maxFirst = 4;
    static constexpr int maxSecond = 12;

    static WetEtchRates of(Etchant etchant);
    // 30 % KOH at 70 degrees C: (100) at r = 0.5, (110) at 0.645, (111) at 0.00136, so
    // plane rates (100) : (110) : (111) of 0.797 : 1.455 : 0.005 um/min. See
    // continuouswetetch.h for the time scale.
    static WetEtchRates koh() { return of(Etchant::Koh30); }
    // The same rate for every atom that can be etched at all (zero stops the etch).
    static WetEtchRates constant(double rate);

    float rate(int uF, int sF, int uS, int sS) const { return table[index(uF, sF, uS, sS)]; }
    // Length per unit of model time by which a free (100) surface recedes: one monolayer
    // (a / 4) per 1 / rate of its atoms (0, 2, 2, 4).
    double speed100() const;
    // The formula itself, for any counts.
    static double formula(const EtchantData &etchant, int uF, int sF, int uS, int sS);
    static double kohRate(int uF, int sF, int uS, int sS)
    {
        return formula(EtchantData::of(Etchant::Koh30), uF, sF, uS, sS);
    }

private:
    WetEtchRates();
    static int index(int uF, int sF, int uS, int sS)
    {
        return ((uF * (maxFirst + 1) + sF) * (maxSecond + 1) + uS) * (maxSecond + 1) + sS;
    }

    std::vector<float> table;
};

} // namespace Operations
} // namespace Core
