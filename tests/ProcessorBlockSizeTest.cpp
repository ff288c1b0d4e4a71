/*
 * Renders one input through the processor in several patterns of host block lengths and compares
 * each output with that of 32-sample blocks, where a residual above -60 dB fails. A state is
 * loaded first, then one render is thrown away, and only renders after that are measured. The
 * first test plays one dense program at two rates, with and without a transport, reusing a
 * processor for all patterns. The second goes through the effect registry with a new processor for
 * each render.
 */
#include "PluginProcessor.h"

#include "effects/EffectRegistry.h"
#include "support/PresetPlayer.h"
#include "support/ReferenceSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace tolvar
{
namespace
{
// A host's block lengths: the n-th block of a render, and the most it declares at prepare.
struct Blocks
{
    const char* name;
    int maximum;
    // Must stay within 1 and maximum: render() sizes its buffer by maximum and advances by this
    // length, so a zero would keep its loop from ending.
    std::function<int (int)> length;
};

// The first pattern is the reference in both tests, so the 32-sample one has to stay in front.
std::vector<Blocks> blockPatterns (bool withFixed2048)
{
    std::vector<Blocks> patterns { { "32", 32, [] (int) { return 32; } }, { "517", 517, [] (int) { return 517; } } };
    if (withFixed2048)
        patterns.push_back ({ "2048", 2048, [] (int) { return 2048; } });
    // The lengths are drawn beforehand so that block n has the same length in each render. The
    // lambda shares ownership of the table, which therefore outlives this function and is common
    // to all copies of the pattern.
    auto lengths = std::make_shared<std::vector<int>>();
    juce::Random random (63);
    // nextInt (4096) yields 0 to 4095, so adding one gives 1 to 4096 and excludes an empty block.
    for (int i = 0; i < 4096; ++i)
        lengths->push_back (1 + random.nextInt (4096));
    patterns.push_back ({ "random 1..4096", 4096, [lengths] (int n) { return (*lengths)[(size_t) n % lengths->size()]; } });
    return patterns;
}

// A host playing from the start at 131 BPM, its position where each block starts.
struct PlayingHost : juce::AudioPlayHead
{
    double rate = 48000.0;
    juce::int64 sample = 0;
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (131.0);
        info.setIsPlaying (true);
        info.setTimeInSamples (sample);
        // Quarter notes since the start: at 48000 Hz, sample 48000 is one second in, which is 131
        // / 60 or about 2.183 quarter notes.
        info.setPpqPosition (static_cast<double> (sample) / rate * 131.0 / 60.0);
        info.setTimeSignature (juce::AudioPlayHead::TimeSignature { 4, 4 });
        return info;
    }
};

// Prepares the processor afresh and renders the input in the pattern's blocks, with the host's
// transport playing if there is one.
juce::AudioBuffer<float> render (TolvarAudioProcessor& processor, double rate, const Blocks& blocks,
                                 const juce::AudioBuffer<float>& input, PlayingHost* host = nullptr)
{
    // Set even when null, so that a play head from an earlier render does not stay attached.
    processor.setPlayHead (host);
    // Resets the position in place, so the pointer just handed over remains valid. It also puts
    // the rate back to 48000, so the real rate has to be assigned afterwards.
    if (host != nullptr)
        *host = {};
    if (host != nullptr)
        host->rate = rate;
    processor.setRateAndBufferSizeDetails (rate, blocks.maximum);
    processor.prepareToPlay (rate, blocks.maximum);

    // A JUCE process buffer carries inputs and outputs in the same channels, so it needs the
    // larger of the two counts, and at least the two that the output records.
    const int channels = std::max ({ 2, processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels() });
    juce::AudioBuffer<float> output (2, input.getNumSamples());
    juce::AudioBuffer<float> block (channels, blocks.maximum);
    juce::MidiBuffer midi;
    for (int start = 0, index = 0; start < input.getNumSamples(); ++index)
    {
        // The last block is cut to what is left: 72000 samples in blocks of 517 make 139 full
        // blocks and one of 137.
        const int n = std::min (blocks.length (index), input.getNumSamples() - start);
        if (host != nullptr)
            host->sample = start;
        test::playSpan (processor, block, midi, input, output, start, n);
        start += n;
    }
    return output;
}

// The difference's energy against the reference's, in dB.
double residualDb (const juce::AudioBuffer<float>& reference, const juce::AudioBuffer<float>& other)
{
    double signal = 0.0, difference = 0.0;
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < reference.getNumSamples(); ++i)
        {
            const double a = reference.getSample (c, i), b = other.getSample (c, i);
            signal += a * a;
            difference += (a - b) * (a - b);
        }
    // Stands for outputs that are equal sample for sample, where the logarithm would give minus
    // infinity. The tests compare with exactly this value to see whether a render repeats itself.
    if (difference == 0.0)
        return -400.0;
    // An error of a thousandth of the signal's amplitude is a millionth of its energy, hence -60
    // dB. The floor avoids a division by zero when the reference is silent.
    return 10.0 * std::log10 (difference / std::max (signal, 1.0e-30));
}

juce::AudioBuffer<float> music (double rate, double seconds)
{
    auto input = test::reference::chord (rate, seconds);
    const auto tone = test::reference::sine (220.0, rate, seconds);
    // The modulo lets a tone with a single channel feed both sides.
    for (int c = 0; c < 2; ++c)
        input.addFrom (c, 0, tone, c % tone.getNumChannels(), 0, input.getNumSamples(), 0.5f);
    return input;
}

// The ramps that the state's load sets running are over after the first render, which the tests
// therefore leave out.
void load (TolvarAudioProcessor& processor, const juce::String& stateXml)
{
    auto xml = juce::parseXML (stateXml);
    // An ASSERT macro returns without a value, so this helper has to be void.
    ASSERT_NE (xml, nullptr);
    processor.setFullState (juce::ValueTree::fromXml (*xml));
    processor.applyPendingUpdates();
}

// Every per-tick process at once: LFO routes, a follower and a drawn slot envelope, smoothed, stepped
// and gate rows, glide, drift, stereo, a modulated mix and the recycle path.
const char* const everyMotion = R"(
<TolvarState stateVersion="15">
  <PARAM id="master.recycle" value="25"/>
  <PARAM id="lfo0.rate" value="7.3"/>
  <PARAM id="lfo1.rate" value="0.9"/>
  <PARAM id="lfo2.rate" value="13"/>
  <PARAM id="slot.0.type" value="TYPE0"/>
  <PARAM id="slot.0.glide" value="40"/>
  <PARAM id="slot.0.drift" value="60"/>
  <PARAM id="slot.0.mix" value="80"/>
  <PARAM id="slot.0.filterladder.cutoff" value="900"/>
  <PARAM id="slot.0.filterladder.resonance" value="0.5"/>
  <PARAM id="slot.0.env.a.mode" value="1"/>
  <PARAM id="slot.1.type" value="TYPE1"/>
  <PARAM id="slot.1.stereo" value="70"/>
  <PARAM id="slot.1.glide" value="15"/>
  <PARAM id="slot.1.env.a.mode" value="0"/>
  <PARAM id="slot.2.type" value="TYPE2"/>
  <PARAM id="slot.2.mix" value="70"/>
  <ModulationState version="1">
    <Routes>
      <Route srcKind="LFO" srcIndex="0" dest="slot.0.filterladder.cutoff" amount="0.3"/>
      <Route srcKind="LFO" srcIndex="1" dest="slot.0.mix" amount="0.25"/>
      <Route srcKind="SlotEnv" srcIndex="0" dest="slot.0.filterladder.resonance" amount="0.4"/>
      <Route srcKind="SlotEnv" srcIndex="2" dest="slot.1.chorus.depth" amount="0.5"/>
      <Route srcKind="LFO" srcIndex="2" dest="slot.2.tremolo.depth" amount="0.2"/>
    </Routes>
    <Sequencer>
      <Row dest="slot.1.chorus.rate" length="8" division="4" amount="0.3" smoothing="1"
           steps="1,0,0.5,1,0.2,0.7,0,1"/>
      <Row dest="slot.2.tremolo.rate" length="5" division="5" amount="0.2" swing="0.2"
           steps="1,0,0.4,1,0.6"/>
      <Row dest="slot.2.enabled" length="4" division="5" amount="1" gate="1" gateLength="0.6"
           ratchets="1,2,1,3" steps="1,1,0,1"/>
    </Sequencer>
    <SlotEnvelopes>
      <SlotEnv i="2" nodes="0:0:0.5;0.3:1:-0.25;1:0:0"/>
    </SlotEnvelopes>
  </ModulationState>
</TolvarState>)";

// The state holds effect types as numbers; finding them by key keeps the XML above independent of
// the numbering. An unknown key gives 0.
int typeOfKey (const char* key)
{
    for (const auto& row : effectRegistry())
        if (juce::String (row.key) == key)
            return (int) row.type;
    return 0;
}

juce::String everyMotionState()
{
    // The keys have to match those inside the XML's parameter identifiers, such as
    // slot.0.filterladder.cutoff, for the routes and rows to address the effects loaded here.
    return juce::String (everyMotion)
        .replace ("TYPE0", juce::String (typeOfKey ("filterladder")))
        .replace ("TYPE1", juce::String (typeOfKey ("chorus")))
        .replace ("TYPE2", juce::String (typeOfKey ("tremolo")));
}

TEST (ProcessorBlockSize, AProgramWithEveryKindOfMotionSoundsTheSameAtAnyHostBlockSize)
{
    for (const bool transport : { false, true })
        for (const double rate : { 48000.0, 96000.0 })
        {
            TolvarAudioProcessor processor;
            PlayingHost host;
            PlayingHost* playing = transport ? &host : nullptr;
            load (processor, everyMotionState());
            const auto input = music (rate, 3.0);
            const auto patterns = blockPatterns (true);
            render (processor, rate, patterns.front(), input, playing);
            const auto reference = render (processor, rate, patterns.front(), input, playing);
            // Two silent renders would count as equal, so the comparisons below mean something
            // only if the reference is audible.
            ASSERT_GT (reference.getRMSLevel (0, 0, reference.getNumSamples()), 0.01f);
            // The same blocks again: what a fresh prepare leaves is all that a render depends on.
            EXPECT_EQ (residualDb (reference, render (processor, rate, patterns.front(), input, playing)), -400.0) << rate;
            for (size_t p = 1; p < patterns.size(); ++p)
            {
                const double residual = residualDb (reference, render (processor, rate, patterns[p], input, playing));
                std::cout << "[ residual ] " << rate << " Hz" << (transport ? ", host playing" : "") << ", blocks "
                          << patterns[p].name << ": " << residual << " dB\n";
                EXPECT_LE (residual, -60.0) << rate << " Hz, transport " << transport << ", blocks " << patterns[p].name;
            }
        }
}

// Every effect type with an LFO on its first float parameters and on its mix.
TEST (ProcessorBlockSize, EveryEffectTypeModulatedSoundsTheSameAtAnyHostBlockSize)
{
    constexpr double rate = 48000.0;
    const auto input = music (rate, 1.5);
    const auto patterns = blockPatterns (false);
    for (const auto& row : effectRegistry())
    {
        if (row.create == nullptr)
            continue;
        // The closing dot keeps a key from matching another key that merely begins with it.
        const juce::String prefix = "slot.0." + juce::String (row.key) + ".";
        juce::StringArray routes;
        {
            // Serves only to list the parameters and is gone before the renders begin.
            TolvarAudioProcessor processor;
            for (const auto& record : processor.modulation.allRecords())
                if (record->isFloat && ! record->isBool && record->id.startsWith (prefix))
                {
                    // The number of routes so far is the LFO index: 0 for the first parameter and
                    // 1 for the second. LFO 2 is left for the mix.
                    routes.add ("<Route srcKind=\"LFO\" srcIndex=\"" + juce::String (routes.size()) + "\" dest=\""
                                + record->id + "\" amount=\"0.2\"/>");
                    if (routes.size() == 2)
                        break;
                }
        }
        // An expectation rather than an assertion, so a type without a float parameter is reported
        // and the remaining types still run.
        EXPECT_FALSE (routes.isEmpty()) << row.key;
        const juce::String state = "<TolvarState stateVersion=\"15\"><PARAM id=\"slot.0.type\" value=\""
                                 + juce::String ((int) row.type) + "\"/><PARAM id=\"slot.0.mix\" value=\"70\"/>"
                                 + "<PARAM id=\"lfo0.rate\" value=\"5.1\"/><PARAM id=\"lfo1.rate\" value=\"2.3\"/>"
                                 + "<PARAM id=\"lfo2.rate\" value=\"3.7\"/><ModulationState version=\"1\"><Routes>"
                                 + routes.joinIntoString ("")
                                 + "<Route srcKind=\"LFO\" srcIndex=\"2\" dest=\"slot.0.mix\" amount=\"0.25\"/>"
                                 + "</Routes></ModulationState></TolvarState>";
        // Each render from a new processor: an effect's own generator starts from its seed.
        const auto renderFresh = [&] (const Blocks& blocks) {
            TolvarAudioProcessor processor;
            load (processor, state);
            // This discarded pass uses the same blocks and input, so each processor has rendered
            // equally many samples when the measured pass starts, whatever the pattern.
            render (processor, rate, blocks, input);
            return render (processor, rate, blocks, input);
        };
        const auto reference = renderFresh (patterns.front());
        // A render that does not repeat itself at the same blocks has a random source of its own.
        const bool repeats = residualDb (reference, renderFresh (patterns.front())) == -400.0;
        for (size_t p = 1; p < patterns.size(); ++p)
        {
            const double residual = residualDb (reference, renderFresh (patterns[p]));
            std::cout << "[ residual ] " << row.key << (repeats ? "" : " (random)") << ", blocks " << patterns[p].name
                      << ": " << residual << " dB\n";
            // A type with random output differs even from itself, so its residual is printed but
            // not held to the limit.
            if (repeats)
            {
                EXPECT_LE (residual, -60.0) << row.key << ", blocks " << patterns[p].name;
            }
        }
    }
}
} // namespace
} // namespace tolvar
