/*
 * Gathers each style's weights, gain curves, rest state and trim into one record that the network
 * and the gain staging read through a style number. The lists of units with recurrent weights are
 * worked out at compile time, so they cannot drift from the weights they describe.
 */
#include "effects/OverloadNetwork.h"
#include "effects/OverloadWeights.h"

namespace tolvar::overload
{
namespace
{
    // Input gain in dB at drive 0, 0.1 ... 1.
    constexpr float tapeDrive[11] { 0, 3.49412f, 6.85549f, 10.2171f, 13.5118f, 16.8732f, 20.2597f, 23.658f, 27.1157f, 30.6072f, 34.1074f };
    // Eleven entries make ten steps: drive 0.25 falls halfway between 6.05 and 9.36 dB, giving
    // about 7.7 dB.
    constexpr float consoleDrive[11] { 0, 2.65498f, 6.04738f, 9.3607f, 12.6061f, 15.8572f, 19.0347f, 22.1634f, 25.2564f, 28.0153f, 30.2967f };
    constexpr float germaniumDrive[11] { 0, 3.18919f, 6.30122f, 9.41788f, 12.5325f, 15.6566f, 18.7933f, 21.9423f, 25.0961f, 28.2776f, 31.4551f };
    constexpr float triodeDrive[11] { 0, 2.31895f, 4.71754f, 7.11099f, 9.47992f, 11.8603f, 14.2329f, 16.5917f, 18.9436f, 21.284f, 23.609f };
    constexpr float pentodeDrive[11] { 0, 3.17566f, 6.2351f, 9.43643f, 12.5362f, 15.779f, 18.8979f, 21.9386f, 25.1322f, 28.2656f, 31.4588f };

    // Punish gain in dB at drive 0, 0.5 and 1; the last two are never read.
    constexpr float tapePunish[5] { 13.5708f, 15.8109f, 17.5407f, 0, 0 };
    constexpr float consolePunish[5] { 14.523f, 15.9387f, 15.9759f, 0, 0 };
    constexpr float germaniumPunish[5] { 14.0097f, 14.5577f, 15.2992f, 0, 0 };
    // At drive 0.25 this reads halfway between the first two entries, about 15.2 dB, added to the
    // 5.9 dB of drive.
    constexpr float triodePunish[5] { 14.0152f, 16.3437f, 19.1077f, 0, 0 };
    constexpr float pentodePunish[5] { 12.7851f, 17.7221f, 20.2128f, 0, 0 };

    // Only the first count entries of unit are valid. The rest stay 0, which is also a real unit
    // number, so readers must stop at count.
    template <int hidden>
    struct Units
    {
        int count = 0;
        int unit[hidden] {};
    };

    // The units with a recurrent weight that is not zero, read off the weights when compiling.
    template <int hidden>
    constexpr Units<hidden> recurrentUnits (const float (&whhT)[3 * hidden * hidden]) noexcept
    {
        // Each unit owns a run of 3 * hidden consecutive weights: with 8 hidden units, unit 2
        // covers entries 48 to 71. One non-zero weight is enough to list it, and the list comes
        // out in ascending order.
        Units<hidden> found {};
        for (int m = 0; m < hidden; ++m)
        {
            bool any = false;
            for (int i = 0; i < 3 * hidden; ++i)
                any = any || whhT[m * 3 * hidden + i] != 0.0f;
            if (any)
                found.unit[found.count++] = m;
        }
        return found;
    }

    // Kept at namespace scope because the records below refer to these arrays for the whole run of
    // the program.
    constexpr auto tapeUnits = recurrentUnits<A_hidden> (A_whhT);
    constexpr auto consoleUnits = recurrentUnits<E_hidden> (E_whhT);
    constexpr auto germaniumUnits = recurrentUnits<N_hidden> (N_whhT);
    constexpr auto triodeUnits = recurrentUnits<T_hidden> (T_whhT);
    constexpr auto pentodeUnits = recurrentUnits<P_hidden> (P_whhT);
} // namespace

// The position is the style number, so the order has to match the "style" choice and the automatic
// output table in Overload.cpp. Each record must take its weights, sizes and unit list from the
// same set.
const std::array<StyleModel, 5> styles { {
    { A_hidden, A_wih, A_whhT, A_bih, A_bhh, A_wout, A_outputBias, tapeDrive, tapePunish, A_rest, A_outAtRest, A_trim, A_trimPairs,
      tapeUnits.unit, tapeUnits.count },
    { E_hidden, E_wih, E_whhT, E_bih, E_bhh, E_wout, E_outputBias, consoleDrive, consolePunish, E_rest, E_outAtRest, E_trim, E_trimPairs,
      consoleUnits.unit, consoleUnits.count },
    { N_hidden, N_wih, N_whhT, N_bih, N_bhh, N_wout, N_outputBias, germaniumDrive, germaniumPunish, N_rest, N_outAtRest, N_trim, N_trimPairs,
      germaniumUnits.unit, germaniumUnits.count },
    { T_hidden, T_wih, T_whhT, T_bih, T_bhh, T_wout, T_outputBias, triodeDrive, triodePunish, T_rest, T_outAtRest, T_trim, T_trimPairs,
      triodeUnits.unit, triodeUnits.count },
    { P_hidden, P_wih, P_whhT, P_bih, P_bhh, P_wout, P_outputBias, pentodeDrive, pentodePunish, P_rest, P_outAtRest, P_trim, P_trimPairs,
      pentodeUnits.unit, pentodeUnits.count },
} };
} // namespace tolvar::overload
