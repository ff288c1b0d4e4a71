/*
 * Renders each host block: the host's bypass wraps the whole, then the input is measured, the
 * transport read, the input gain applied, the effects run cell by cell and the master finishes the
 * sound. A cell is a stretch of samples served by one modulation tick; it may outlast the block it
 * began in, so its remainder and its key levels are carried over in the stream state. Parameters,
 * scenes, tempo and meters are exchanged with other threads through atomics. prepareToPlay has to
 * size the delays and buffers before any block is processed, and resets reach the stream state
 * only through a flag that the next rendered block takes.
 */
#include "PluginProcessor.h"
#include "SubBlockScheduler.h"

#include "dsp/Conversions.h"
#include "dsp/Levels.h"

namespace tolvar
{
namespace
{
    // Averages over every sample of every channel, so the result does not depend on the block
    // length: two channels of four samples, all at 0.5, give 2.0 / 8 = 0.25. An empty block counts
    // as silence instead of dividing by zero.
    double meanSquare (const juce::AudioBuffer<float>& buffer, int channels, int numSamples) noexcept
    {
        if (channels <= 0 || numSamples <= 0)
            return 0.0;
        return dsp::sumOfSquares (buffer, channels, numSamples) / (channels * static_cast<double> (numSamples));
    }

    // A parameter that was not found reads as its fallback. Relaxed order is enough, as each value
    // is used alone and orders no other memory.
    float read (const std::atomic<float>* value, float fallback) noexcept
    {
        return value != nullptr ? value->load (std::memory_order_relaxed) : fallback;
    }

    // Applies every scene request of a block at once, the last one winning.
    void takeSceneRequests (const juce::MidiBuffer& midi, Sequencer& sequencer) noexcept
    {
        // A negative result marks a message that is no scene request; a request for scene 9 is
        // stored as 7.
        for (const auto event : midi)
            if (const int scene = SubBlockScheduler::sceneRequestOf (event.getMessage()); scene >= 0)
                sequencer.selectedScene.store (std::min (scene, 7), std::memory_order_relaxed);
    }

    // Writes back the three fields that SubBlockScheduler::next may have changed. The playing
    // scene and the switch mode are handed to it too, but are not stored here.
    void storeScenes (const SubBlockScheduler::Scenes& scenes, Sequencer& sequencer) noexcept
    {
        sequencer.selectedScene.store (scenes.requested, std::memory_order_relaxed);
        sequencer.armedScene.store (scenes.scheduled, std::memory_order_relaxed);
        sequencer.switchBeat.store (scenes.switchBeat, std::memory_order_relaxed);
    }
} // namespace

//==============================================================================
void TolvarAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    // A graph rebuild on the message thread would otherwise prepare its new core at the old rate.
    const MessageThreadGuard guard;
    // A host may announce a block of zero; the buffers are still sized for one sample.
    const int block = std::max (1, maximumExpectedSamplesPerBlock);
    const juce::dsp::ProcessSpec spec { sampleRate, static_cast<juce::uint32> (block), 2 };

    // The gains stand at their parameters' values, so playback does not start with a fade.
    inputGain.setGainLinear (inputGainValue != nullptr ? dsp::dbToGain (inputGainValue->load()) : 1.0f);
    // prepare ends any ramp at its target, so it has to follow setGainLinear. In the other order
    // playback would begin with a 20 ms ramp from the previous gain.
    inputGain.setRampDurationSeconds (0.02);
    inputGain.prepare (spec);

    master.lowLatency.exchange (lowLatency.load());
    master.prepare (sampleRate, block, outputGainTarget());

    modulation.prepare (sampleRate, block);
    followKey.prepare (sampleRate);
    triggerKey.prepare (sampleRate);
    graph.prepare (sampleRate, block);

    // One second of delay, 48000 samples at 48 kHz, is the longest latency the bypass can match.
    bypassDelayCapacity = std::max (1, static_cast<int> (sampleRate));
    bypassDelay.prepare (bypassDelayCapacity, block);
    // The length may stem from a higher rate: 90000 samples, valid at 96 kHz, become 48000 at 48
    // kHz.
    bypassDelaySamples = juce::jlimit (0, bypassDelayCapacity, bypassDelaySamples);
    hostBypass.prepare (sampleRate, block);

    // Reserved here so that the effects' MIDI, up to this many bytes, is added on the audio thread
    // without allocating.
    effectMidi.ensureSize (4096);

    // A change of the amount is spread over 50 ms, 2400 samples at 48 kHz; the start value is set
    // without a ramp.
    recycleAmount.setRampLength (static_cast<int> (std::floor (0.05 * sampleRate)));
    recycleAmount.setCurrentAndTarget (recycleTarget());

    // processSubBlocks takes the flag, restarts the cell bookkeeping and clears the recycle
    // buffer, so a cell begun at the old rate is not continued. While bypass keeps that method
    // from running, the flag stays set.
    resetRequested.exchange (true);
    reportLatency();
}

void TolvarAudioProcessor::releaseResources()
{
    graph.reset();
}

void TolvarAudioProcessor::reset()
{
    modulation.reset();
    graph.reset();
    master.reset();
    bypassDelay.reset();
    // The stream state belongs to the block being rendered, so it is not touched here but
    // restarted by the next processSubBlocks.
    resetRequested.exchange (true);
}

bool TolvarAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto stereo = juce::AudioChannelSet::stereo();
    if (layouts.getMainInputChannelSet() != stereo || layouts.getMainOutputChannelSet() != stereo)
        return false;

    if (layouts.inputBuses.size() > 1)
    {
        // The second input is the sidechain: absent, mono or stereo. publishSidechain serves a
        // mono one to both sides.
        const auto side = layouts.getChannelSet (true, 1);
        return side.isDisabled() || side == stereo || side == juce::AudioChannelSet::mono();
    }
    return true;
}

// Slots in series add their tails, while of a block's parallel branches only the longest counts:
// slots of 1 s and 2 s with branches of 3 s and 5 s give 8 s. Empty and sleeping stages add
// nothing, so the answer changes as effects fall asleep.
double TolvarAudioProcessor::getTailLengthSeconds() const
{
    // Taken as otherUser, apart from the audioUser of processSubBlocks, as a host may ask for the
    // tail while a block is running.
    const EffectGraph::ScopedCore running (graph, EffectGraph::otherUser);
    const auto* core = running.get();
    if (core == nullptr)
        return 0.0;

    const auto tailOf = [core] (const std::vector<int>& slots) {
        double sum = 0.0;
        for (int index : slots)
        {
            const auto& stage = core->stages[static_cast<size_t> (index)];
            if (stage.effect != nullptr && ! stage.gate.isAsleep())
                sum += stage.effect->tailSeconds();
        }
        return sum;
    };

    double total = 0.0;
    for (const auto& block : core->blocks)
    {
        double split = 0.0;
        for (const auto& branch : block.branches)
            split = std::max (split, tailOf (branch.slots));
        total += tailOf (block.slots) + split;
    }
    // Long effects in series could add up without bound; an infinite tail also ends as 30 s.
    return std::min (total, 30.0);
}

float TolvarAudioProcessor::outputGainTarget() const noexcept
{
    return outputGainValue != nullptr ? dsp::unflooredDbToGain (outputGainValue->load()) : 1.0f;
}

// The parameter is a percentage: 50 gives 0.5, and everything from 70 upwards gives 0.7.
float TolvarAudioProcessor::recycleTarget() const noexcept
{
    return juce::jlimit (0.0f, 0.7f, read (recycleValue, 0.0f) / 100.0f);
}

//==============================================================================
void TolvarAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    processWithHostBypass (buffer, midi, false);
}

void TolvarAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    processWithHostBypass (buffer, midi, true);
}

void TolvarAudioProcessor::processWithHostBypass (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi,
                                                  bool hostBypassed) noexcept
{
    // Rendering offline, a host runs blocks back to back, far faster than the message thread's
    // poll: the rebuild and latency report this block's automation asks for are made here, before
    // the block, so a bounce does not depend on how fast it renders. Offline the audio thread may
    // allocate and wait; it never waits for the message thread, which the host may be blocking.
    if (isNonRealtime())
    {
        applyPendingUpdates();
        // A rebuild the message thread has just published may not have reported its latency yet.
        if (getLatencySamples() != currentLatency())
            reportLatency();
    }

    juce::ScopedNoDenormals noDenormals;
    // The main buffer refers to the first channels of the host's buffer without copying: writes
    // land in the host's buffer, and the sidechain's channels behind them stay out. The smaller
    // count holds if the host passes fewer channels than the bus has.
    const int mainChannels = std::min (getMainBusNumOutputChannels(), buffer.getNumChannels());
    juce::AudioBuffer<float> main (buffer.getArrayOfWritePointers(), mainChannels, buffer.getNumSamples());
    // The dry sound is delayed by the latency of the processing, so switching the bypass does not
    // shift it in time.
    const int latency = currentLatency();

    hostBypass.setTarget (hostBypassed);
    // True means both sounds are needed: the input has to be kept before processMain overwrites it
    // in place, and mix then joins the two.
    if (hostBypass.keepDelayedInput (main, mainChannels, latency))
    {
        processMain (buffer, midi);
        hostBypass.mix (main, mainChannels);
    }
    else if (hostBypassed)
    {
        hostBypass.delayInPlace (main, mainChannels, latency);
    }
    else
    {
        processMain (buffer, midi);
    }

    if (hostBypass.isFullyBypassed())
    {
        // When processMain did not run, the buffer still holds the host's own events, which would
        // otherwise go out as the plug-in's output.
        midi.clear();
        for (int c = 0; c < 2; ++c)
            meters.outputPeak[c].store (meters.inputPeak[c].load (std::memory_order_relaxed), std::memory_order_relaxed);
    }
}

// Runs before the input gain, so the input meters show the level the host delivers. The caller's
// array starts at zero, which is what a missing channel shows.
void TolvarAudioProcessor::measureInput (const juce::AudioBuffer<float>& main, float (&inputPeaks)[2]) noexcept
{
    for (int c = 0; c < std::min (main.getNumChannels(), 2); ++c)
        inputPeaks[c] = main.getMagnitude (c, 0, main.getNumSamples());
    meters.inputPeak[0].store (inputPeaks[0], std::memory_order_relaxed);
    meters.inputPeak[1].store (inputPeaks[1], std::memory_order_relaxed);
}

void TolvarAudioProcessor::processMain (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) noexcept
{
    // The route list and the scenes this block reads stay alive until it ends.
    const AudioReaders::Scope routesRead (modulation.matrix().readers()), rowsRead (modulation.sequencer().readers());
    const int n = buffer.getNumSamples();

    // Needs the host's whole buffer, as the main buffer below lacks the sidechain's channels.
    publishSidechain (buffer);

    const int mainChannels = std::min (getMainBusNumOutputChannels(), buffer.getNumChannels());
    juce::AudioBuffer<float> main (buffer.getArrayOfWritePointers(), mainChannels, n);

    float inputPeaks[2] {};
    measureInput (main, inputPeaks);

    readTransport();
    const float inputLevel = std::max (inputPeaks[0], inputPeaks[1]);
    // The peak of the whole block stands as key level unless levels per cell are needed;
    // processSubBlocks then replaces it before each tick.
    modulation.setKeyLevel (inputLevel);
    modulation.setTriggerLevel (inputLevel);

    // The plug-in's own bypass parameter, separate from the host's bypass. Meters and transport
    // are already up to date here; modulation ticks, effects and master are left out.
    if (dsp::isOn (read (bypassValue, 0.0f)))
    {
        processBypassed (main, midi, inputPeaks);
        return;
    }
    // Makes the next switch to bypass start with an emptied delay.
    bypassActive = false;

    inputGain.setGainLinear (inputGainValue != nullptr ? dsp::dbToGain (inputGainValue->load (std::memory_order_relaxed)) : 1.0f);
    // Taken before the gain below, so the loudness match counts the input gain as part of what the
    // plug-in does to the level.
    const double inputMeanSquare = meanSquare (main, std::min (mainChannels, 2), n);
    if (mainChannels > 0 && inputGain.isSmoothing())
    {
        juce::dsp::AudioBlock<float> block (main);
        inputGain.process (juce::dsp::ProcessContextReplacing<float> (block));
    }
    else if (const float gain = inputGain.getGainLinear(); gain != 1.0f)
    {
        // A steady gain, as the smoother would apply it without filling a table of equal gains.
        for (int c = 0; c < mainChannels; ++c)
            juce::FloatVectorOperations::multiply (main.getWritePointer (c), gain, n);
    }

    master.beginBlock (main);
    processSubBlocks (main, midi);
    finishBlock (main, midi, inputMeanSquare);
}

void TolvarAudioProcessor::publishSidechain (const juce::AudioBuffer<float>& buffer) noexcept
{
    // The pointers of the last block may no longer be valid, so each early return below has to
    // leave a fresh input behind.
    sidechain = SidechainInput {};
    if (getBusCount (true) < 2)
        return;
    const auto* bus = getBus (true, 1);
    if (bus == nullptr || ! bus->isEnabled())
        return;

    // The sidechain's channels follow those of the main input.
    const auto* mainInput = getBus (true, 0);
    // With a stereo main input the sidechain begins at channel 2; with the main input disabled, at
    // channel 0.
    const int first = mainInput != nullptr && mainInput->isEnabled() ? mainInput->getNumberOfChannels() : 0;
    const int count = bus->getNumberOfChannels();
    // A stereo sidechain behind a stereo main input needs four channels. Given only three, the
    // block runs without a sidechain instead of reading past the buffer.
    if (count <= 0 || first + count > buffer.getNumChannels())
        return;

    sidechain.left = buffer.getReadPointer (first);
    sidechain.right = buffer.getReadPointer (count == 1 ? first : first + 1);
    sidechain.numSamples = buffer.getNumSamples();
}

void TolvarAudioProcessor::readTransport() noexcept
{
    auto* head = getPlayHead();
    const auto position = head != nullptr ? head->getPosition() : juce::Optional<juce::AudioPlayHead::PositionInfo> {};
    if (! position.hasValue())
    {
        // Only the validity is withdrawn: tempo, beat and play state keep their last values, so
        // whoever reads the beat has to check positionValid as well.
        tempo.positionValid.exchange (false);
        return;
    }
    // A host may leave out any of these values; what it does not report stays as last known.
    if (const auto bpm = position->getBpm())
        tempo.bpm.exchange (*bpm);
    const auto ppq = position->getPpqPosition();
    if (ppq.hasValue())
        tempo.ppq.exchange (*ppq);
    if (const auto signature = position->getTimeSignature())
        tempo.beatsPerBar.exchange (signature->numerator > 0 ? static_cast<double> (signature->numerator) : 4.0);
    tempo.playing.exchange (position->getIsPlaying());
    // A host can report that it plays without giving a beat; the position then counts as unknown,
    // and processSubBlocks does not advance the beat.
    tempo.positionValid.exchange (ppq.hasValue());
}

void TolvarAudioProcessor::processBypassed (juce::AudioBuffer<float>& main, juce::MidiBuffer& midi,
                                            const float (&inputPeaks)[2]) noexcept
{
    // The first samples after switching bypass on are silent rather than stale.
    if (! bypassActive)
        bypassDelay.reset();
    bypassActive = true;

    // The latency is read for each block, as a rebuild may change it, and is held to the delay's
    // capacity. At zero the sound passes untouched.
    bypassDelaySamples = juce::jlimit (0, bypassDelayCapacity, currentLatency());
    if (bypassDelaySamples != 0 && main.getNumSamples() > 0)
        bypassDelay.process (main.getArrayOfWritePointers(), std::min (main.getNumChannels(), 2), main.getNumSamples(), bypassDelaySamples);
    finishBypassedBlock (midi, inputPeaks);
}

// Both bypasses still take scene requests, emit no MIDI and show the input on the output meters.
void TolvarAudioProcessor::finishBypassedBlock (juce::MidiBuffer& midi, const float (&inputPeaks)[2]) noexcept
{
    // Has to come before the clear, which removes the events it reads.
    takeSceneRequests (midi, modulation.sequencer());
    midi.clear();

    meters.outputPeak[0].store (inputPeaks[0], std::memory_order_relaxed);
    meters.outputPeak[1].store (inputPeaks[1], std::memory_order_relaxed);
}

// True when a published route takes its source from an envelope in follow, trigger or ADSR mode;
// otherwise the measuring per cell is saved. The route list is held by processMain's reader scope,
// so call this only within it.
bool TolvarAudioProcessor::keyLevelsNeeded() const noexcept
{
    const auto* routes = modulation.matrix().published();
    if (routes == nullptr || routes->routes.empty())
        return false;

    for (int e = 0; e < ModulationEngine::numEnvelopes; ++e)
    {
        const float value = read (modulation.envelope (e).modeValue, 0.0f);
        const int mode = dsp::clampedIndex (value, 0, 4);
        if (mode != SlotEnvelope::followMode && mode != SlotEnvelope::triggerMode && mode != SlotEnvelope::adsrMode)
            continue;
        for (const auto& route : routes->routes)
            if (route.srcKind == ModRoute::slotEnvSource && route.srcIndex == e)
                return true;
    }
    return false;
}

// One stretch of a cell inside the current host block, and what it needs besides the samples.
struct TolvarAudioProcessor::CellPart
{
    // Counted from the start of the main buffer. A cell that crosses the end of a block comes as
    // several parts, one in each block it touches.
    int pos = 0, len = 0;
    bool ends = false;   // the cell's last samples
    bool keyNeeded = false, followFiltered = false, triggerFiltered = false;
    int keyChannels = 0;
    bool recycleOn = false;
    // Held by processSubBlocks for the length of the block; null when the graph has none, and the
    // sound then passes without effects.
    EffectGraph::Core* core = nullptr;
};

// Finishes the cell left over from the last block, then plans, ticks and renders one cell after
// another until the block is full.
void TolvarAudioProcessor::processSubBlocks (juce::AudioBuffer<float>& main, const juce::MidiBuffer& midi) noexcept
{
    const int n = main.getNumSamples();
    auto& sequencer = modulation.sequencer();

    effectMidi.clear();
    SubBlockScheduler::Block block;
    block.numSamples = n;
    block.midi = &midi;
    block.startBeat = tempo.ppq.load();
    // 120 bpm gives 2 beats per second. The floor of 20 bpm keeps a zero or negative tempo from
    // stopping or reversing the beat.
    block.beatsPerSecond = std::max (tempo.bpm.load(), 20.0) / 60.0;
    block.advance = tempo.positionValid.load() && tempo.playing.load();
    block.sampleRate = master.sampleRate;

    sequencer.switchMode.store (dsp::choiceIndex (read (sceneSwitchValue, 0.0f), 3), std::memory_order_relaxed);

    CellPart part;
    block.keyNeeded = part.keyNeeded = keyLevelsNeeded();
    block.keyLimit = SubBlockScheduler::keyLimitFor (master.sampleRate);
    // Without a main input this is 0, and the plain peaks then stay at zero.
    part.keyChannels = std::min ({ main.getNumChannels(), getMainBusNumInputChannels(), 2 });
    // The result decides for the whole block whether the level comes from the key filter or from
    // the plain peak. Without a need for levels the filter is not even updated.
    part.followFiltered = block.keyNeeded && followKey.update();
    part.triggerFiltered = block.keyNeeded && triggerKey.update();

    if (triggerHysteresis != nullptr && triggerHoldOff != nullptr)
    {
        modulation.setTriggerTiming (triggerHysteresis->load (std::memory_order_relaxed),
                                     triggerHoldOff->load (std::memory_order_relaxed));
    }

    recycleAmount.setTarget (recycleTarget());
    // Stays on while the amount still ramps down to zero, so that switching off fades out instead
    // of cutting.
    block.recycleOn = part.recycleOn = recycleAmount.getTargetValue() > 0.0f || recycleAmount.isSmoothing();

    // One core serves the whole block; a rebuild published meanwhile is heard from the next block.
    const EffectGraph::ScopedCore running (graph, EffectGraph::audioUser);
    part.core = running.get();
    const bool resetNow = resetRequested.exchange (false);
    if (resetNow)
        stream = {};
    // After a reset or with a new core, the recycled sound would come from processing that no
    // longer applies.
    if (resetNow || part.core != recycleCore)
    {
        recycleCore = part.core;
        recycle.clear();
    }
    // Cleared once, in the block where it goes off, so that switching on later does not bring back
    // old sound.
    if (! block.recycleOn && recycleWasOn)
        recycle.clear();
    recycleWasOn = block.recycleOn;
    block.streamStart = stream.position;

    // The rest of the cell an earlier block's tick served, with the values it published.
    int pos = 0;
    if (stream.cellLeft > 0)
    {
        part.pos = 0;
        part.len = std::min (stream.cellLeft, n);
        // A short block may not reach the cell's end: with 120 samples left and a block of 64, 56
        // remain, the loop below does not run and this block has no tick.
        stream.cellLeft -= part.len;
        part.ends = stream.cellLeft == 0;
        processCellPart (main, part);
        pos = part.len;
    }

    SubBlockScheduler::Requests requests (&midi);
    bool first = true;
    while (pos < n)
    {
        // Loaded anew for each cell, so the planning sees what the last tick and storeScenes left
        // and any scene chosen on another thread since.
        SubBlockScheduler::Scenes scenes;
        scenes.requested = sequencer.selectedScene.load (std::memory_order_relaxed);
        scenes.playing = sequencer.playingScene.load (std::memory_order_relaxed);
        scenes.switchMode = sequencer.switchMode.load (std::memory_order_relaxed);
        scenes.scheduled = sequencer.armedScene.load (std::memory_order_relaxed);
        scenes.switchBeat = sequencer.switchBeat.load (std::memory_order_relaxed);
        scenes.beatClock = sequencer.beatClock;
        scenes.engineSampleRate = modulation.getSampleRate();
        scenes.tempo = tempo.bpm.load (std::memory_order_relaxed);
        scenes.positionValid = tempo.positionValid.load (std::memory_order_relaxed);
        scenes.hostPlaying = tempo.playing.load (std::memory_order_relaxed);
        scenes.beatsPerBar = tempo.beatsPerBar.load (std::memory_order_relaxed);

        const auto* playing = sequencer.playingCore();
        // Gives the new cell's length in samples, which has to be at least one or the loop would
        // never end.
        const int cell = SubBlockScheduler::next (block, pos, requests, scenes, playing != nullptr ? &playing->rows : nullptr);
        storeScenes (scenes, sequencer);

        if (block.keyNeeded)
        {
            // The new cell's samples are not measured yet, so the tick works with the levels of
            // the last completed cell and follows the sound one cell late.
            modulation.setKeyLevel (stream.lastFollow);
            modulation.setTriggerLevel (stream.lastTrigger);
        }

        // The tick reads the beat of its own cell: at 120 bpm and 48 kHz, sample 480 lies 0.02
        // beats after the block's start.
        if (block.advance)
            tempo.ppq.exchange (block.startBeat + pos * block.beatsPerSecond / block.sampleRate);

        // The block's first tick reloads every record, so host automation is heard from its block.
        modulation.tick (cell, first);
        first = false;

        part.pos = pos;
        part.len = std::min (cell, n - pos);
        // In a block of 480 with cells of 200, the third part starts at 400, takes 80 samples and
        // leaves 120 for the next block; it does not end its cell.
        stream.cellLeft = cell - part.len;
        part.ends = stream.cellLeft == 0;
        processCellPart (main, part);
        pos += part.len;
    }

    // Requests after the last tick of the block wait for the next cell's.
    while (requests.pending())
    {
        sequencer.selectedScene.store (std::clamp (requests.nextScene(), 0, 7), std::memory_order_relaxed);
        requests.advance();
    }

    stream.position += n;
    sidechain.offset = 0;
    // The ticks moved the beat through the block; it returns to the block's start, so a following
    // block without a reported beat does not begin from a cell's position.
    tempo.ppq.exchange (block.startBeat);
}

// Measures the keys first, because the effects then overwrite the samples in place. The order of
// MIDI, recycle, effects and recycle again has to stay.
void TolvarAudioProcessor::processCellPart (juce::AudioBuffer<float>& main, const CellPart& part) noexcept
{
    const int pos = part.pos, len = part.len;
    if (part.keyNeeded)
    {
        // The peak builds up over all parts of a cell: 0.3 in one block and 0.8 in the next give
        // 0.8.
        if (part.followFiltered)
            stream.follow = std::max (stream.follow, followKey.level (main, pos, len, part.keyChannels));
        if (part.triggerFiltered)
            stream.trigger = std::max (stream.trigger, triggerKey.level (main, pos, len, part.keyChannels));
        // One plain peak serves whichever of the two levels has no filter.
        if (! part.followFiltered || ! part.triggerFiltered)
        {
            float peak = 0.0f;
            for (int c = 0; c < part.keyChannels; ++c)
                peak = std::max (peak, main.getMagnitude (c, pos, len));
            if (! part.followFiltered)
                stream.follow = std::max (stream.follow, peak);
            if (! part.triggerFiltered)
                stream.trigger = std::max (stream.trigger, peak);
        }
    }
    if (part.ends)
    {
        // Published only when the cell is complete, so a tick never works with the level of half a
        // cell; the next cell starts from zero.
        stream.lastFollow = stream.follow;
        stream.lastTrigger = stream.trigger;
        stream.follow = stream.trigger = 0.0f;
    }

    if (part.core != nullptr)
        for (auto& stage : part.core->stages)
            if (stage.effect != nullptr && stage.isOn())
                stage.effect->renderMidi (effectMidi, pos);

    // Sample 0 of the view below is sample pos of the block; the offset keeps the sidechain in
    // step with it.
    sidechain.offset = pos;

    // Adds before the effects, while the write at the end takes their result, so what is added
    // here comes from earlier parts.
    if (part.recycleOn)
        recycle.add (main, pos, len, recycleAmount);

    if (part.core != nullptr)
        part.core->continueMeters (pos > 0);
    if (part.core != nullptr && pos == 0 && len == main.getNumSamples())
    {
        part.core->process (main);
    }
    else if (part.core != nullptr)
    {
        // Refers to this part of the same channels without copying, so the effects still work in
        // place.
        juce::AudioBuffer<float> view (main.getArrayOfWritePointers(), main.getNumChannels(), pos, len);
        part.core->process (view);
    }

    if (part.recycleOn)
        recycle.write (main, pos, len);
}

void TolvarAudioProcessor::finishBlock (juce::AudioBuffer<float>& main, juce::MidiBuffer& midi, double inputMeanSquare) noexcept
{
    const int n = main.getNumSamples();
    const int channels = std::min (main.getNumChannels(), 2);

    // The host's incoming events are not passed on; only the effects' own go out, without those at
    // negative positions.
    midi.clear();
    for (const auto event : effectMidi)
        if (event.samplePosition >= 0)
            midi.addEvent (event.data, event.numBytes, event.samplePosition);

    master.finishBlock (main, graph.getLatencySamples(), outputGainTarget());
    meters.compressorReduction.store (master.compressorReductionDb.load (std::memory_order_relaxed), std::memory_order_relaxed);

    // Measured after the master and the output gain; a missing channel shows zero.
    for (int c = 0; c < 2; ++c)
        meters.outputPeak[c].store (c < channels ? main.getMagnitude (c, 0, n) : 0.0f, std::memory_order_relaxed);

    // Loudness match: one-second averages of the input and output mean squares, above -70 dBFS only.
    if (inputMeanSquare > 1.0e-7)
    {
        const double output = meanSquare (main, channels, n);
        // The step grows with the block length, so the averages move at the same pace whatever
        // block size the host uses.
        const double a = dsp::onePole::stepOver (static_cast<double> (n), master.sampleRate);
        const auto average = [a] (std::atomic<float>& avg, double value) {
            const double old = avg.load (std::memory_order_relaxed);
            // An empty average takes the first value whole instead of creeping up from zero. After
            // that, with a at 0.5, an average of 0.04 and a value of 0.08 give 0.06.
            avg.store (static_cast<float> (old > 0.0 ? old + (value - old) * a : value), std::memory_order_relaxed);
        };
        average (meters.matchInput, inputMeanSquare);
        average (meters.matchOutput, output);
    }
}
} // namespace tolvar
