#include "Core/Operations/ContinuousWetEtching/wetetchrates.h"

#include "Model/Automaton/silattice.h"

#include <cmath>

namespace Core {
namespace Operations {

namespace {

// The removal parameters of each etchant follow from its plane rates (see
// WetEtchRates): with mu = E(100) the (100) atom sits at 0.5; E(111) - E(100) =
// epsilonS + 4 etaU - etaS = ln(1 / r111 - 1) and E(110) - E(100) = 2 epsilonU - epsilonS
// + etaS = ln(1 / r110 - 1), for the atom rates r110 = 0.5 x (R110 / R100) x 0.35 / 0.495
// and r111 = 0.5 x (R111 / R100) x 0.35 / 0.808 (to the precision the plane rates are
// known; the (111) plane goes a bilayer at a time).
const EtchantData etchants[] = {
    {"30 % KOH", 70.0, 0.797, 1.455, 0.005, 0.595, 6.699, 2.80, 0.5, 0.1, 15.598},
    // r110 = 0.495, r111 = 0.00736.
    {"25 % TMAH", 80.0, 0.50, 0.70, 0.017, 0.60, 5.005, 2.2625, 0.5, 0.1, 12.21},
};

} // namespace

const EtchantData &EtchantData::of(Etchant etchant)
{
    return etchants[known(static_cast<uint32_t>(etchant)) ? static_cast<uint32_t>(etchant) : 0];
}

bool EtchantData::known(uint32_t number) { return number < sizeof(etchants) / sizeof(etchants[0]); }

double EtchantData::rate100At(double celsius) const
{
    const double boltzmann = 8.617333262e-5; // eV/K
    const double t = celsius + 273.15;
    const double tRef = referenceCelsius + 273.15;
    return rate100 * std::exp(-activationEnergy / boltzmann * (1.0 / t - 1.0 / tRef));
}

WetEtchRates::WetEtchRates()
    : table(static_cast<size_t>((maxFirst + 1) * (maxFirst + 1) * (maxSecond + 1) * (maxSecond + 1)), 0.0f)
{
}

double WetEtchRates::formula(const EtchantData &e, int uF, int sF, int uS, int sS)
{
    const double energy =
        e.epsilonUnsaturated * uF + e.epsilonSaturated * sF + e.etaUnsaturated * uS + e.etaSaturated * sS;
    return 1.0 / (1.0 + std::exp(energy - e.mu));
}

WetEtchRates WetEtchRates::of(Etchant etchant)
{
    const EtchantData &e = EtchantData::of(etchant);
    WetEtchRates rates;
    for (int uF = 0; uF <= maxFirst; ++uF)
        for (int sF = 0; sF <= maxFirst; ++sF)
            for (int uS = 0; uS <= maxSecond; ++uS)
                for (int sS = 0; sS <= maxSecond; ++sS)
                    rates.table[static_cast<size_t>(index(uF, sF, uS, sS))] =
                        static_cast<float>(formula(e, uF, sF, uS, sS));
    return rates;
}

double WetEtchRates::speed100() const
{
    const double monolayer = static_cast<double>(Model::Automaton::SiLattice::latticeConstant) * 0.25;
    return static_cast<double>(rate(0, 2, 2, 4)) * monolayer;
}

WetEtchRates WetEtchRates::constant(double rate)
{
    WetEtchRates rates;
    for (float &r : rates.table)
        r = static_cast<float>(rate);
    return rates;
}

} // namespace Operations
} // namespace Core
