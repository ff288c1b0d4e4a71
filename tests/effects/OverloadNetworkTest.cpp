/*
 * Holds the network's kernels to a plainly written step, bit for bit. SmallModel makes random
 * weights, settles them to a rest state and offers the reference step; expectStepsAsWritten runs
 * network and reference side by side and carries the checked state on to the next sample. Block
 * processing is then compared with single steps, and the lag set by the rate ratio, silence and
 * zero channels have tests of their own. A network is restarted with a model before it steps, and
 * the arrays the model points to must stay alive meanwhile.
 */
#include "effects/OverloadNetwork.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace tolvar::overload
{
namespace
{
// A model with random weights (H = 8 unless given) and the rest state found by stepping it on silence.
struct SmallModel
{
    // Each unit has three rows, kept as three blocks: reset gate, update gate and candidate. With
    // hidden = 8 there are 24 rows, so wih holds 48 weights and whhT 192.
    int hidden, rows;
    std::vector<float> wih, whhT, bih, bhh, wout, rest;
    StyleModel model {};

    explicit SmallModel (int hiddenSize = 8) : hidden (hiddenSize), rows (3 * hiddenSize)
    {
        std::mt19937 random (7);
        std::uniform_real_distribution<float> spread (-0.6f, 0.6f);
        const auto fill = [&] (std::vector<float>& v, size_t n) {
            v.resize (n);
            for (auto& x : v)
                x = spread (random);
        };
        fill (wih, (size_t) (2 * rows));
        fill (whhT, (size_t) (hidden * rows));
        fill (bih, (size_t) rows);
        fill (bhh, (size_t) rows);
        fill (wout, (size_t) hidden);
        rest.assign ((size_t) hidden, 0.0f);
        // The model borrows its arrays through raw pointers into the vectors above, so these must
        // keep their size and outlive its use. outAtRest stays 0 until the rest state is known.
        model = { hidden, wih.data(), whhT.data(), bih.data(), bhh.data(), wout.data(), 0.3f, nullptr, nullptr, rest.data(), 0.0f, nullptr, 0 };

        // Starts from an all-zero state and steps until it settles. This works without the right
        // outAtRest because that value shifts the output and does not enter the state.
        Network network (Kernel::portable);
        network.restart (model);
        const float silence[1] {};
        float y[1];
        for (int i = 0; i < 2000; ++i)
            network.step (model, silence, y, 1);
        const float* h = network.channel (0).history[network.channel (0).newest];
        rest.assign (h, h + hidden);
        float dot = 0.0f;
        for (int j = 0; j < hidden; ++j)
            dot += wout[(size_t) j] * rest[(size_t) j];
        // The output at rest is outputBias + dot - outAtRest, so this choice makes it 0.
        model.outAtRest = model.outputBias + dot;
    }

    // One step written out plainly, in the order the network is specified in.
    float reference (const float* hp, float x, float* h) const
    {
        // Both curves go through fastExp, and tanhE works on the magnitude and puts the sign back
        // last. The results are compared for equality, so another formula for the same curve could
        // fail in the last bits.
        const auto sigma = [] (float a) { return 1.0f / (1.0f + fastExp (-a)); };
        const auto tanhE = [] (float c) {
            const float e = fastExp (-2.0f * std::abs (c));
            return std::copysign ((1.0f - e) / (1.0f + e), c);
        };
        // Near zero u1 has a slope of 0.5 * 16 = 8 against 1 for u0, so it spreads quiet input out
        // more and flattens earlier.
        const float u0 = fastAsinh (x), u1 = 0.5f * fastAsinh (16.0f * x);
        float gi[maxRows], gh[maxRows];
        for (int i = 0; i < rows; ++i)
        {
            gi[i] = wih[(size_t) (2 * i)] * u0 + wih[(size_t) (2 * i + 1)] * u1 + bih[(size_t) i];
            gh[i] = bhh[(size_t) i];
            // The weights from unit m to all rows lie side by side, starting at m * rows. Float
            // addition depends on its order, so starting from the bias and adding the units in
            // rising order is part of the expected result.
            for (int m = 0; m < hidden; ++m)
                gh[i] += hp[m] * whhT[(size_t) (m * rows + i)];
        }
        float y = model.outputBias - model.outAtRest;
        for (int j = 0; j < hidden; ++j)
        {
            // The reset gate scales the finished recurrent sum, bias included, so one product with
            // hp serves all three blocks. An update gate of 1 keeps the old state and 0 takes the
            // candidate n.
            const float r = sigma (gi[j] + gh[j]), z = sigma (gi[hidden + j] + gh[hidden + j]);
            const float n = tanhE (gi[2 * hidden + j] + r * gh[2 * hidden + j]);
            h[j] = (1.0f - z) * n + z * hp[j];
            y += wout[(size_t) j] * h[j];
        }
        return y;
    }
};

std::vector<Kernel> kernels()
{
    std::vector<Kernel> k { Kernel::portable };
    if (kernelAvailable (Kernel::wide))
        k.push_back (Kernel::wide);
    return k;
}

TEST (OverloadFastExp, FollowsTheExponentialAndClampsItsArgument)
{
    for (float t = -80.0f; t <= 80.0f; t += 0.37f)
        EXPECT_NEAR (fastExp (t) / std::exp (t), 1.0f, 1e-5f + 2e-7f * std::abs (t)) << t;   // t log2(e) rounds
    EXPECT_EQ (fastExp (0.0f), 1.0f);
    // Beyond its limits the function holds its value, so sigma gets a finite divisor even for a
    // very negative argument. At the low end the true e^-87.5, about 1.0e-38, lies below the
    // smallest normal float, 1.18e-38, yet the result has to be normal.
    EXPECT_EQ (fastExp (200.0f), fastExp (87.0f));
    EXPECT_EQ (fastExp (-200.0f), fastExp (-87.5f));
    EXPECT_GT (fastExp (-200.0f), 0.0f);
    EXPECT_TRUE (std::isnormal (fastExp (-200.0f)));
}

TEST (OverloadFastAsinh, FollowsTheLibrarysAsinhOverTheWholeRange)
{
    // Both sides of each branch point (2^-12 and 4096) and the ends of the float range.
    for (float a = 1e-30f; a < 3e38f; a *= 1.0137f)
        for (const float x : { a, -a })
        {
            // The tolerance is relative, about two float epsilons, so it stays strict for tiny
            // values: at 1e-30 it is 2.5e-37.
            const double expected = std::asinh ((double) x);
            ASSERT_NEAR (fastAsinh (x), expected, 2.5e-7 * std::abs (expected)) << x;
        }
    for (const float x : { 0x1p-12f, std::nextafter (0x1p-12f, 0.0f), 4096.0f, std::nextafter (4096.0f, 1e9f), 1.0f, 0.5f })
    {
        EXPECT_NEAR (fastAsinh (x), std::asinh ((double) x), 2.5e-7 * std::asinh ((double) x)) << x;
        EXPECT_EQ (fastAsinh (-x), -fastAsinh (x)) << x;
    }
    // 0.0f and -0.0f compare equal, so the sign of a zero has to be checked through signbit.
    EXPECT_EQ (std::signbit (fastAsinh (0.0f)), false);
    EXPECT_EQ (fastAsinh (0.0f), 0.0f);
    EXPECT_EQ (std::signbit (fastAsinh (-0.0f)), true);
    EXPECT_TRUE (std::isnan (fastAsinh (std::numeric_limits<float>::quiet_NaN())));
}

// 300 steps of a model on every kernel and channel count, each against the step written out.
void expectStepsAsWritten (const SmallModel& small)
{
    // A failed ASSERT leaves this function only, so a caller's loop goes on to its next size.
    for (const auto kernel : kernels())
        for (const int channels : { 1, 2 })
        {
            Network network (kernel);
            network.restart (small.model);
            std::vector<float> hp[2] { small.rest, small.rest };
            // Inputs of 1e37 still work because the network's factor of 16 takes them to 1.6e38,
            // below the float maximum of about 3.4e38.
            for (int i = 0; i < 300; ++i)
            {
                // Now and then an input huge enough to take the exponentials past their limits.
                const float in[2] { i % 37 == 5 ? 1e37f : 0.8f * std::sin (0.05f * (float) i) * (float) (i % 7),
                                    i % 41 == 7 ? -1e37f : -0.3f * (float) (i % 5) };
                // The 9 marks an output as untouched; in mono the second one must keep it.
                float out[2] { 9.0f, 9.0f };
                network.step (small.model, in, out, channels);
                for (int c = 0; c < channels; ++c)
                {
                    float h[maxHidden];
                    const float expected = small.reference (hp[c].data(), in[c], h);
                    ASSERT_EQ (out[c], expected) << "H " << small.hidden << " sample " << i << " channel " << c;
                    const float* stored = network.channel (c).history[network.channel (c).newest];
                    for (int j = 0; j < small.hidden; ++j)
                    {
                        ASSERT_EQ (stored[j], h[j]) << "H " << small.hidden << " sample " << i << " unit " << j;
                        hp[c][(size_t) j] = stored[j];
                    }
                }
                if (channels == 1)
                {
                    EXPECT_EQ (out[1], 9.0f);
                }
            }
        }
}

// Every hidden size the kernels are built for.
TEST (OverloadNetwork, StepsAsWrittenOnEveryKernelAndChannelCount)
{
    for (const int hidden : { 8, 16, 24, 32, 40, 48 })
        expectStepsAsWritten (SmallModel (hidden));
}

// A model may name the only units with recurrent weights; the step over them alone gives what the
// step over every unit gives.
TEST (OverloadNetwork, LeavesOutUnitsWithoutRecurrentWeights)
{
    struct Case
    {
        int hidden;
        std::vector<int> kept;
    };
    for (const auto& [hidden, kept] : { Case { 16, { 0, 3, 8, 11 } }, Case { 48, { 0, 1, 2, 3, 24, 25, 26, 27 } },
                                        Case { 24, { 23 } }, Case { 8, {} } })
    {
        // The rest state was found with all weights in place, so after the zeroing it is merely a
        // common starting state for network and reference. The reference still sums over all
        // units, but a zero weight adds zero and leaves the float sum as it was.
        SmallModel small (hidden);
        for (int m = 0; m < hidden; ++m)
            if (std::find (kept.begin(), kept.end(), m) == kept.end())
                std::fill_n (small.whhT.begin() + m * 3 * hidden, 3 * hidden, 0.0f);
        // An empty vector's data() may be null, and SmallModel's own unit list is null while all
        // its units take part. Pointing to none keeps "no recurrent units" apart from that.
        static constexpr int none[1] {};
        small.model.units = kept.empty() ? none : kept.data();
        small.model.unitCount = (int) kept.size();
        expectStepsAsWritten (small);
    }
}

// A block of any length gives what as many single steps give, bit for bit, also where a step
// reaches back into states the same block has just written.
TEST (OverloadNetwork, BlocksGiveWhatSingleStepsGive)
{
    constexpr int total = 211;
    // These add up to 94, so 211 samples take two full rounds, then 1, 3 and 8, and a last 13 cut
    // down to 11. At ratio 7 the blocks longer than 7 reach states they have written themselves.
    constexpr int lengths[] { 1, 3, 8, 13, 32, 5, 9, 16, 7 };
    for (const int hidden : { 8, 24, 48 })
    {
        const SmallModel small (hidden);
        for (const auto kernel : kernels())
            for (const int channels : { 1, 2 })
                for (const float ratio : { 1.0f, 1.5f, 7.0f })
                {
                    Network single (kernel), blocks (kernel);
                    for (auto* network : { &single, &blocks })
                    {
                        network->setRatio (ratio);
                        network->restart (small.model);
                    }
                    std::vector<float> in[2], expected[2], out[2];
                    for (int c = 0; c < 2; ++c)
                    {
                        for (int i = 0; i < total; ++i)
                            in[c].push_back (1.5f * std::sin (0.07f * (float) i + (float) c) * (float) (i % 11) / 10.0f);
                        out[c].assign (total, 9.0f);
                    }
                    for (int i = 0; i < total; ++i)
                    {
                        const float x[2] { in[0][(size_t) i], in[1][(size_t) i] };
                        float y[2] {};
                        single.step (small.model, x, y, channels);
                        for (int c = 0; c < 2; ++c)
                            expected[c].push_back (y[c]);
                    }
                    for (int start = 0, k = 0; start < total; ++k)
                    {
                        const int n = std::min (lengths[k % std::size (lengths)], total - start);
                        const float* x[2] { in[0].data() + start, in[1].data() + start };
                        float* y[2] { out[0].data() + start, out[1].data() + start };
                        blocks.process (small.model, x, y, channels, n);
                        start += n;
                    }
                    for (int c = 0; c < channels; ++c)
                    {
                        for (int i = 0; i < total; ++i)
                            ASSERT_EQ (out[c][(size_t) i], expected[c][(size_t) i])
                                << "H " << hidden << " ratio " << ratio << " channels " << channels << " sample " << i;
                        // Equal outputs are not enough: the ring position and its entries must
                        // match too, or the following block could start from another state.
                        EXPECT_EQ (blocks.channel (c).newest, single.channel (c).newest);
                        for (int e = 0; e < historyLength; ++e)
                            for (int j = 0; j < hidden; ++j)
                                ASSERT_EQ (blocks.channel (c).history[e][j], single.channel (c).history[e][j]);
                    }
                    if (channels == 1)
                    {
                        EXPECT_EQ (out[1][0], 9.0f);
                    }
                }
    }
}

TEST (OverloadNetwork, SilenceAtRestStaysAtRest)
{
    const SmallModel small;
    for (const auto kernel : kernels())
    {
        Network network (kernel);
        network.restart (small.model);
        const float silence[2] {};
        for (int i = 0; i < 4800; ++i)
        {
            float out[2] { 1.0f, 1.0f };
            network.step (small.model, silence, out, 2);
            ASSERT_LT (std::abs (out[0]), 1e-6f) << i;
            ASSERT_LT (std::abs (out[1]), 1e-6f) << i;
        }
        const float* h = network.channel (1).history[network.channel (1).newest];
        for (int j = 0; j < small.hidden; ++j)
            EXPECT_NEAR (h[j], small.rest[(size_t) j], 4 * std::numeric_limits<float>::epsilon());
    }
}

TEST (OverloadNetwork, ReachesBackByTheRateRatio)
{
    const SmallModel small;
    struct Case
    {
        float ratio;
        int back;          // whole samples back of the first state
        float fraction;    // share of the state one further back
    };
    for (const auto& [ratio, back, fraction] : { Case { 0.5f, 1, 0.0f }, Case { 1.0f, 1, 0.0f }, Case { 1.5f, 1, 0.5f },
                                                 Case { 2.0f, 2, 0.0f }, Case { 7.0f, 7, 0.0f }, Case { 9.0f, 7, 0.0f } })
    {
        Network network (Kernel::portable);
        network.setRatio (ratio);
        network.restart (small.model);
        auto& state = network.channel (0);
        // Gives the entries different values so that a wrong lag shows. At ratio 1.5 unit 0 blends
        // entries 3 and 2 to 0.3 + 0.5 * (0.2 - 0.3) = 0.25. A ratio of 0.5 still goes back one
        // sample, and 9 is held at 7.
        for (int e = 0; e < historyLength; ++e)
            for (int j = 0; j < small.hidden; ++j)
                state.history[e][j] = 0.1f * (float) e - 0.05f * (float) j;
        state.newest = 3;

        float hp[maxHidden];
        // One sample back is the newest entry itself, as the new state is not written yet; hence
        // the + 1. Adding historyLength keeps the index from going negative: 3 - 7 + 1 is -3.
        const float* a = state.history[(3 - back + 1 + historyLength) % historyLength];
        const float* b = state.history[(3 - back + historyLength) % historyLength];
        for (int j = 0; j < small.hidden; ++j)
            hp[j] = a[j] + fraction * (b[j] - a[j]);
        float h[maxHidden];
        const float expected = small.reference (hp, 0.25f, h);

        const float in[1] { 0.25f };
        float out[1] {};
        network.step (small.model, in, out, 1);
        EXPECT_EQ (out[0], expected) << ratio;
        EXPECT_EQ (state.newest, 4);
    }
}

TEST (OverloadNetwork, NoChannelsDoNothing)
{
    const SmallModel small;
    Network network;
    network.restart (small.model);
    network.channel (0).delayed = 0.5f;
    float in[1] { 1.0f }, out[1] { 3.0f };
    network.step (small.model, in, out, 0);
    EXPECT_EQ (out[0], 3.0f);
    EXPECT_EQ (network.channel (0).newest, 0);

    network.restart (small.model);
    EXPECT_EQ (network.channel (0).delayed, 0.0f);
    // The whole ring starts at rest, so even the longest lag reads a valid state on the first
    // step. The place just past the model's units must be zero.
    for (const auto& entry : network.channel (1).history)
    {
        EXPECT_EQ (entry[0], small.rest[0]);
        EXPECT_EQ (entry[small.hidden], 0.0f);
    }
}
} // namespace
} // namespace tolvar::overload
