#include "PluginProcessor.h"

#include "dsp/ClampedIndex.h"
#include "effects/EchoChamber.h"

namespace tolvar
{
namespace
{
    // The slot identifiers whose change rebuilds the graph, slot by slot.
    template <typename Visit>
    void forEachRebuildIdentifier (Visit&& visit)
    {
        for (int slot = 0; slot < pid::numSlots; ++slot)
        {
            const juce::String n (slot);
            visit (pid::slotTypeID (slot));
            visit ("route." + n + ".branch");
            visit ("route." + n + ".start");
            visit ("split." + n + ".mode");
        }
    }

    // Nearest, ties to even; NaN gives 0 and values beyond a million the nearer end.
    int nearestInt (float value) noexcept
    {
        return value == value ? dsp::roundedIndex (value, -1000000, 1000000) : 0;
    }
} // namespace

TolvarAudioProcessor::TolvarAudioProcessor (EditorFactory makeEditor)
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)
                                .withInput ("Sidechain", juce::AudioChannelSet::stereo(), false)),
      effectParameters (effectHost, &undoManager, "TolvarEffects", makeEffectParameterLayout()),
      parameters (*this, &undoManager, "TolvarState", makeParameterLayout()),
      modulation (parameters, effectParameters, tempo),
      slotControls (parameters, effectParameters),
      presets (*this, parameters),
      editorFactory (makeEditor)
{
    const auto raw = [this] (const char* id) -> Value { return parameters.getRawParameterValue (id); };
    inputGainValue = raw ("input_gain");
    outputGainValue = raw ("output_gain");
    bypassValue = raw ("bypass");
    sceneSwitchValue = raw ("seq.scene_switch");
    recycleValue = raw ("master.recycle");
    followKey.bind (raw ("follow.filter.on"), raw ("follow.filter.hz"), raw ("follow.filter.width"));
    triggerKey.bind (raw ("trigger.filter.on"), raw ("trigger.filter.hz"), raw ("trigger.filter.width"));
    triggerHysteresis = raw ("trigger.hysteresis");
    triggerHoldOff = raw ("trigger.holdOff");
    master.values.bind (parameters);

    graph.setSidechainInput (&sidechain);

    forEachRebuildIdentifier ([this, &raw] (const juce::String& id) { shapeValues.push_back (raw (id.toRawUTF8())); });

    // The first graph exists before any listener, at the graph's own 44.1 kHz and 512 samples.
    rebuildGraph();

    forEachRebuildIdentifier ([this] (const juce::String& id) { parameters.addParameterListener (id, this); });
    parameters.addParameterListener ("seq.scene", this);
    requestPoller.function = [this] {
        if (pendingRequests.load (std::memory_order_relaxed) != 0)
            applyPendingUpdates();
        // What an offline render bound, and the latency it leaves to this thread.
        slotControls.tick();
        slotControls.announce();
        reportLatency();
    };
    requestPoller.startTimer (requestPollMilliseconds);
    parameters.addParameterListener ("master.drive.on", this);
    parameters.addParameterListener ("master.comp.on", this);

    for (int slot = 0; slot < pid::numSlots; ++slot)
        markStyleAsLoaded (slot);

    // Binding the proxies above moved their values after the trees were filled; a fresh instance
    // has nothing to undo.
    writeTreesWithoutUndo();
    lifetimeGuard.release();
}

TolvarAudioProcessor::~TolvarAudioProcessor()
{
    lifetimeGuard.engage();
    forEachRebuildIdentifier ([this] (const juce::String& id) { parameters.removeParameterListener (id, this); });
    for (const char* id : { "seq.scene", "master.drive.on", "master.comp.on" })
        parameters.removeParameterListener (id, this);
    requestPoller.stopTimer();
    cancelPendingUpdate();
}

// May run on any thread, the audio thread included (a host delivers its automation inside
// process): it only stores values. Posting a message from here would lock, allocate and write to
// the message pipe; the message thread's poller picks the requests up instead.
void TolvarAudioProcessor::parameterChanged (const juce::String& parameterID, float newValue)
{
    if (parameterID == "seq.scene")
        modulation.sequencer().selectedScene.store (juce::jlimit (0, 7, nearestInt (newValue)));
    else if (parameterID == "master.drive.on" || parameterID == "master.comp.on")
        pendingRequests.fetch_or (latencyRequest);
    else if (! loadingState.load())
        pendingRequests.fetch_or (rebuildRequest);
}

void TolvarAudioProcessor::RequestPoller::timerCallback()
{
    if (function != nullptr)
        function();
}

void TolvarAudioProcessor::handleAsyncUpdate()
{
    applyPendingUpdates();
}

// Whoever takes the request builds: a rebuild the audio thread has made offline is not made again
// by the message that asked for it, which would restart every effect blocks later.
void TolvarAudioProcessor::requestRebuild()
{
    pendingRequests.fetch_or (rebuildRequest);
    triggerAsyncUpdate();
}

// A host may process the next block as soon as a state or program is in: the graph it asks for is
// built now rather than by a rebuild landing blocks later, which would restart every effect in the
// middle of the sound. The caller is on the message thread or holds its lock, or is the audio
// thread of an offline render.
void TolvarAudioProcessor::applyPendingUpdates (bool onRenderThread)
{
    const int taken = buildPendingGraph();
    announceBindings();
    if (taken != 0)
        reportLatency (onRenderThread);
}

int TolvarAudioProcessor::buildPendingGraph()
{
    const juce::ScopedLock sl (rebuildLock);
    const int taken = pendingRequests.exchange (0);
    if ((taken & rebuildRequest) != 0)
        buildGraph();
    return taken;
}

bool TolvarAudioProcessor::isRebuildPending() const noexcept
{
    return (pendingRequests.load() & rebuildRequest) != 0;
}

void TolvarAudioProcessor::rebuildGraph()
{
    {
        const juce::ScopedLock sl (rebuildLock);
        // This rebuild reads whatever the waiting requests were for.
        pendingRequests.exchange (0);
        buildGraph();
    }
    announceBindings();
    reportLatency();
}

void TolvarAudioProcessor::bindSlotControls()
{
    {
        const juce::ScopedLock sl (rebuildLock);
        bindEverySlot();
    }
    announceBindings();
}

void TolvarAudioProcessor::bindEverySlot()
{
    for (int slot = 0; slot < pid::numSlots; ++slot)
        slotControls.bind (slot);
}

// The host hears of new bindings with the rebuild lock free: JUCE's VST3 wrapper hands the values
// to the host's edit handling at once, and an offline block waiting for the lock would wait for
// that. An offline render's own bindings are announced by the message thread's poller.
void TolvarAudioProcessor::announceBindings()
{
    if (juce::MessageManager::existsAndIsLockedByCurrentThread())
        slotControls.announce();
}

void TolvarAudioProcessor::buildGraph()
{
    bindEverySlot();

    const bool low = lowLatency.load();
    graph.setLowLatency (low);
    master.lowLatency.exchange (low);

    // A newly chosen effect starts from its stored settings, not gliding from what its records held.
    for (int slot = 0; slot < pid::numSlots; ++slot)
    {
        const auto* typeRecord = modulation.findRecord (pid::slotTypeID (slot));
        if (typeRecord == nullptr || typeRecord->raw == nullptr)
            continue;
        const int type = nearestInt (typeRecord->raw->load());
        if (type < 1 || type > pid::numEffectTypes)
            continue;
        for (auto* record : modulation.recordsOfType (slot, type))
            if (record->dormant.load() && record->raw != nullptr)
            {
                const float value = record->raw->load();
                record->value.store (value);
                record->left.store (value, std::memory_order_relaxed);
                record->right.store (value, std::memory_order_relaxed);
            }
    }

    builtShape.clear();
    for (const auto* value : shapeValues)
        builtShape.push_back (value != nullptr ? value->load() : 0.0f);
    graph.rebuildFromAPVTS (parameters, modulation, tempo);
    modulation.syncSlotGateRows();
}

bool TolvarAudioProcessor::shapeDiffersFromGraph() const noexcept
{
    const juce::ScopedLock sl (rebuildLock);
    for (size_t i = 0; i < shapeValues.size(); ++i)
    {
        const float now = shapeValues[i] != nullptr ? shapeValues[i]->load() : 0.0f;
        if (i >= builtShape.size() || now != builtShape[i])
            return true;
    }
    return false;
}

int TolvarAudioProcessor::currentLatency() const noexcept
{
    return graph.getLatencySamples() + master.engineLatency();
}

// JUCE keeps the latency in a plain int, which each format's host reads on a thread of its own
// choosing: offline, JUCE's LV2 client (and an in-process host) after each block on the render
// thread, so that thread alone tells it then; JUCE's VST3 wrapper on its message thread whenever it
// tells the host anything, so there the message thread alone tells it, offline too. The lock keeps
// a switch between real time and offline from letting both through at once.
void TolvarAudioProcessor::reportLatency (bool onRenderThread)
{
    const juce::ScopedLock sl (latencyLock);
    const bool renderTells = isNonRealtime() && wrapperType != wrapperType_VST3;
    if (renderTells == onRenderThread && getLatencySamples() != currentLatency())
        setLatencySamples (currentLatency());
}

void TolvarAudioProcessor::markStyleAsLoaded (int slot)
{
    if (slot < 0 || slot >= pid::numSlots)
        return;
    // As EchoChamberEffect::readStyle.
    auto& values = styleValues[static_cast<size_t> (slot)];
    if (values.empty())
    {
        const auto prefix = pid::effectPrefix (slot, pid::EchoChamber);
        for (const auto& name : EchoChamberEffect::styleParameterNames())
            values.push_back (effectParameters.getRawParameterValue (prefix + name));
    }
    auto& style = loadedStyles[static_cast<size_t> (slot)];
    style.assign (values.size(), 0.0f);
    for (size_t i = 0; i < values.size(); ++i)
        if (values[i] != nullptr)
            style[i] = values[i]->load();
}

juce::AudioProcessorEditor* TolvarAudioProcessor::createEditor()
{
    return editorFactory != nullptr ? editorFactory (*this) : nullptr;
}
} // namespace tolvar
