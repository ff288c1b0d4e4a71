/*
 * Loads the plug-in's shared library on first use and builds connected component and controller
 * pairs from its factory, so that a test can play the host. A value given to set() goes to the
 * controller at once and waits in a change list until process() passes that list to the processor
 * with the next block. Values that come back travel the other way, into the host's two maps and
 * the controller, without being queued again. save() and restore() carry the component's state
 * through memory streams. Construction can stop part way, so isReady() has to be true before the
 * other calls are used.
 */
#pragma once

#include "PluginHost.h"

// With this defined, the JUCE header brings in the SDK's declarations without its source files, so
// the definitions used here, such as MemoryStream's, must be linked in from elsewhere.
#define JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY 1
#include <juce_audio_processors/format_types/juce_VST3Headers.h>
#undef JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY

#include <dlfcn.h>

#include <map>
#include <memory>
#include <vector>

// The built VST3 driven through its own interfaces, as a host that is not JUCE's drives it: the
// component, its processor and its edit controller, connected to each other. Unlike JUCE's hosting
// it keeps the parameter values the plug-in hands back from `process` as its own (it adopts them)
// and passes them to the edit controller, as the VST3 rules ask and hosts such as Ardour do. Every
// call comes from the caller's thread, which is not the plug-in's message thread.
namespace tolvar::test::vst3
{
using namespace Steinberg;

// The SDK's interfaces have no virtual destructors; these objects are never deleted through them.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wnon-virtual-dtor")

// A COM object whose lifetime its owner keeps: the plug-in's reference counting is ignored.
#define TOLVAR_OWNED_FUNKNOWN(Interface)                                                        \
    tresult PLUGIN_API queryInterface (const TUID target, void** obj) override                 \
    {                                                                                          \
        if (FUnknownPrivate::iidEqual (target, FUnknown::iid) || FUnknownPrivate::iidEqual (target, Interface::iid)) \
        {                                                                                      \
            *obj = static_cast<Interface*> (this);                                             \
            return kResultOk;                                                                  \
        }                                                                                      \
        *obj = nullptr;                                                                        \
        return kNoInterface;                                                                   \
    }                                                                                          \
    uint32 PLUGIN_API addRef() override { return 1; }                                          \
    uint32 PLUGIN_API release() override { return 1; }

class HostApplication : public Vst::IHostApplication
{
public:
    tresult PLUGIN_API getName (Vst::String128 name) override
    {
        // The size comes from the type because the parameter `name` is really a pointer: sizeof
        // (name) would give 8 bytes on a 64-bit system, where the 128 UTF-16 units take 256.
        juce::String ("Tolvar9 tests").copyToUTF16 (reinterpret_cast<juce::CharPointer_UTF16::CharType*> (name), sizeof (Vst::String128));
        return kResultOk;
    }
    // Plug-ins ask here for host-made objects such as messages. Each request is refused, and the
    // output is cleared so that a caller that ignores the result finds null.
    tresult PLUGIN_API createInstance (TUID, TUID, void** obj) override
    {
        *obj = nullptr;
        return kResultFalse;
    }
    TOLVAR_OWNED_FUNKNOWN (Vst::IHostApplication)
};

// The points of one parameter within one block, each a sample offset and a normalised value. The
// same class serves values going in and values coming back.
class ValueQueue : public Vst::IParamValueQueue
{
public:
    explicit ValueQueue (Vst::ParamID parameter) : id (parameter) {}

    Vst::ParamID PLUGIN_API getParameterId() override { return id; }
    int32 PLUGIN_API getPointCount() override { return (int32) points.size(); }
    tresult PLUGIN_API getPoint (int32 index, int32& offset, Vst::ParamValue& value) override
    {
        if (index < 0 || index >= getPointCount())
            return kResultFalse;
        offset = points[(size_t) index].first;
        value = points[(size_t) index].second;
        return kResultTrue;
    }
    // Points are kept in the order they are added, not sorted by offset, and `index` tells the
    // caller where the new one landed. process() relies on this order when it takes the last point
    // as the final value.
    tresult PLUGIN_API addPoint (int32 offset, Vst::ParamValue value, int32& index) override
    {
        index = getPointCount();
        points.emplace_back (offset, value);
        return kResultTrue;
    }
    TOLVAR_OWNED_FUNKNOWN (Vst::IParamValueQueue)

    const Vst::ParamID id;
    std::vector<std::pair<int32, Vst::ParamValue>> points;
};

// The changes of one block, with one queue per parameter. The queues are held by pointer so that
// an address given to the plug-in stays valid when the vector grows.
class Changes : public Vst::IParameterChanges
{
public:
    int32 PLUGIN_API getParameterCount() override { return (int32) queues.size(); }
    Vst::IParamValueQueue* PLUGIN_API getParameterData (int32 index) override
    {
        return index >= 0 && index < getParameterCount() ? queues[(size_t) index].get() : nullptr;
    }
    // Returns the queue that already exists for the parameter, or appends one. Adding ids 7, 9 and
    // 7 again gives indices 0, 1 and 0, so both calls for 7 write to the same queue.
    Vst::IParamValueQueue* PLUGIN_API addParameterData (const Vst::ParamID& id, int32& index) override
    {
        for (size_t i = 0; i < queues.size(); ++i)
            if (queues[i]->id == id)
            {
                index = (int32) i;
                return queues[i].get();
            }
        index = getParameterCount();
        queues.push_back (std::make_unique<ValueQueue> (id));
        return queues.back().get();
    }
    TOLVAR_OWNED_FUNKNOWN (Vst::IParameterChanges)

    std::vector<std::unique_ptr<ValueQueue>> queues;
};

// What the plug-in tells the host from its edit controller.
class Handler : public Vst::IComponentHandler
{
public:
    tresult PLUGIN_API beginEdit (Vst::ParamID) override { ++edits; return kResultOk; }
    // The value is only counted, not stored: an edit reported here reaches neither `adopted` nor
    // the pending changes. A gesture of one begin, one perform and one end adds 3 to `edits`.
    tresult PLUGIN_API performEdit (Vst::ParamID, Vst::ParamValue) override { ++edits; return kResultOk; }
    tresult PLUGIN_API endEdit (Vst::ParamID) override { ++edits; return kResultOk; }
    // Accepted without acting on the flags, so nothing is read again when the plug-in announces a
    // change.
    tresult PLUGIN_API restartComponent (int32) override { return kResultOk; }
    TOLVAR_OWNED_FUNKNOWN (Vst::IComponentHandler)

    int edits = 0;   // begin, perform and end calls: the plug-in's own gestures
};
#undef TOLVAR_OWNED_FUNKNOWN
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

// The bundle's module, entered once for the process.
struct Module
{
    Module()
    {
        // For a bundle named Name.vst3 this gives Name.vst3/Contents/x86_64-linux/Name.so, the
        // layout VST3 prescribes for 64-bit Linux.
        const auto binary = vst3Bundle().getChildFile ("Contents/x86_64-linux").getChildFile (vst3Bundle().getFileNameWithoutExtension() + ".so");
        // RTLD_NOW makes an unresolved function fail here rather than in the middle of a test, and
        // RTLD_LOCAL keeps the plug-in's symbols from being used to resolve libraries loaded
        // later.
        handle = dlopen (binary.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr)
            return;
        using Entry = bool (*) (void*);
        using GetFactory = IPluginFactory* (*)();
        auto entry = reinterpret_cast<Entry> (dlsym (handle, "ModuleEntry"));
        auto getFactory = reinterpret_cast<GetFactory> (dlsym (handle, "GetPluginFactory"));
        // The factory may be asked for only after ModuleEntry has succeeded. On any failure
        // `factory` stays null, which is what Instance checks.
        if (entry != nullptr && getFactory != nullptr && entry (handle))
            factory = getFactory();
    }

    static Module& get()
    {
        // Constructed by the first call and shared by every Instance after it. A load that failed
        // is not tried again.
        static Module module;
        return module;
    }

    void* handle = nullptr;
    IPluginFactory* factory = nullptr;
};

class Instance
{
public:
    static constexpr double sampleRate = 48000.0;
    static constexpr int blockSize = 256;
    static constexpr Vst::ParamID programParameter = 0x70727374;   // JUCE's 'prst'

    // Each early return leaves `ready` false and the pointers obtained so far in place, for the
    // destructor to release.
    Instance()
    {
        auto* factory = Module::get().factory;
        if (factory == nullptr)
            return;
        // Takes the first audio effect class that yields a component; other classes in the
        // factory, such as the controller's, are passed over.
        for (int32 i = 0; i < factory->countClasses() && component == nullptr; ++i)
        {
            PClassInfo info;
            if (factory->getClassInfo (i, &info) == kResultOk && std::string (info.category) == kVstAudioEffectClass)
                factory->createInstance (info.cid, Vst::IComponent::iid, reinterpret_cast<void**> (&component));
        }
        if (component == nullptr || component->initialize (&host) != kResultOk)
            return;
        TUID controllerClass;
        if (component->getControllerClassId (controllerClass) != kResultOk
            || factory->createInstance (controllerClass, Vst::IEditController::iid, reinterpret_cast<void**> (&controller)) != kResultOk
            || controller->initialize (&host) != kResultOk)
            return;
        controller->setComponentHandler (&handler);
        // Each successful query adds a reference of its own, which the destructor gives back
        // separately from those of the component and the controller.
        component->queryInterface (Vst::IAudioProcessor::iid, reinterpret_cast<void**> (&processor));
        component->queryInterface (Vst::IConnectionPoint::iid, reinterpret_cast<void**> (&componentPoint));
        controller->queryInterface (Vst::IConnectionPoint::iid, reinterpret_cast<void**> (&controllerPoint));
        if (processor == nullptr || componentPoint == nullptr || controllerPoint == nullptr)
            return;
        componentPoint->connect (controllerPoint);
        controllerPoint->connect (componentPoint);
        // The controller starts from the component's state, as hosts set an instance up.
        controller->setComponentState (streamOf (save()).get());

        // VST3 fixes this order: the setup is given while the component is inactive, then it is
        // activated, and only then does processing start. The destructor undoes the last two in
        // reverse.
        Vst::ProcessSetup setup { Vst::kRealtime, Vst::kSample32, blockSize, sampleRate };
        processor->setupProcessing (setup);
        component->setActive (true);
        processor->setProcessing (true);
        ready = true;
    }

    // Also cleans up after a constructor that stopped early, hence the null checks. The two halves
    // are disconnected and the extra interfaces released before either half is terminated.
    ~Instance()
    {
        if (ready)
        {
            processor->setProcessing (false);
            component->setActive (false);
        }
        if (componentPoint != nullptr && controllerPoint != nullptr)
        {
            componentPoint->disconnect (controllerPoint);
            controllerPoint->disconnect (componentPoint);
        }
        for (auto* object : std::initializer_list<FUnknown*> { componentPoint, controllerPoint, processor })
            if (object != nullptr)
                object->release();
        if (controller != nullptr)
        {
            controller->terminate();
            controller->release();
        }
        if (component != nullptr)
        {
            component->terminate();
            component->release();
        }
    }

    bool isReady() const noexcept { return ready; }

    // The parameter a host lists under this title.
    Vst::ParamID idOf (const juce::String& title)
    {
        // Titles are compared exactly and the first match wins; without a match the answer is
        // kNoParamId.
        for (int32 i = 0; i < controller->getParameterCount(); ++i)
        {
            Vst::ParameterInfo info {};
            if (controller->getParameterInfo (i, info) == kResultOk && toString (info.title) == title)
                return info.id;
        }
        return Vst::kNoParamId;
    }

    // The normalised value the plug-in reads the text as.
    Vst::ParamValue valueFromText (Vst::ParamID id, const juce::String& text)
    {
        Vst::String128 chars {};
        text.copyToUTF16 (reinterpret_cast<juce::CharPointer_UTF16::CharType*> (chars), sizeof (chars));
        // Lies outside the normalised range of 0 to 1, so it shows when the controller could not
        // read the text and left the value alone.
        Vst::ParamValue value = -1.0;
        controller->getParamValueByString (id, chars, value);
        return value;
    }

    juce::String textOf (Vst::ParamID id, Vst::ParamValue value)
    {
        Vst::String128 chars {};
        controller->getParamStringByValue (id, value, chars);
        return toString (chars);
    }

    // A value the host sets: its controller first, its processor in the next block.
    void set (Vst::ParamID id, Vst::ParamValue value)
    {
        controller->setParamNormalized (id, value);
        int32 index = 0, point = 0;
        // Offset 0 applies the value from the start of the block. Two calls for one parameter
        // before process() leave two points in its queue, the later one last.
        if (auto* queue = pending.addParameterData (id, index))
            queue->addPoint (0, value, point);
        adopted[id] = value;
    }

    // The host's choice of a program, by the name the plug-in lists.
    void chooseProgram (const juce::String& name) { set (programParameter, valueFromText (programParameter, name)); }

    // Blocks of silence with the host's transport stopped; each value the plug-in hands back becomes
    // the host's and goes to the controller.
    void process (int blocks)
    {
        std::vector<float> channels[4];
        for (auto& channel : channels)
            channel.assign ((size_t) blockSize, 0.0f);
        float* main[] = { channels[0].data(), channels[1].data() };
        float* side[] = { channels[2].data(), channels[3].data() };
        // The output shares the main input's memory, so the plug-in processes in place and
        // overwrites its input. That is why the channels are filled with silence again for each
        // block.
        float* out[] = { channels[0].data(), channels[1].data() };
        Vst::AudioBusBuffers inputs[2] {}, output {};
        inputs[0].numChannels = 2;
        inputs[0].channelBuffers32 = main;
        inputs[1].numChannels = 2;
        inputs[1].channelBuffers32 = side;
        output.numChannels = 2;
        output.channelBuffers32 = out;
        Vst::ProcessContext context {};
        context.sampleRate = sampleRate;
        context.tempo = 120.0;
        // Only the tempo is marked valid and the playing flag is left out, which is what makes the
        // transport stopped.
        context.state = Vst::ProcessContext::kTempoValid;

        for (int b = 0; b < blocks; ++b)
        {
            for (auto& channel : channels)
                std::fill (channel.begin(), channel.end(), 0.0f);
            // New for each block, so that a value returned in one block is not adopted a second
            // time in the next.
            Changes returned;
            Vst::ProcessData data;
            data.processMode = Vst::kRealtime;
            data.symbolicSampleSize = Vst::kSample32;
            data.numSamples = blockSize;
            data.numInputs = 2;
            data.numOutputs = 1;
            data.inputs = inputs;
            data.outputs = &output;
            data.inputParameterChanges = &pending;
            data.outputParameterChanges = &returned;
            data.processContext = &context;
            processor->process (data);
            // The changes belong to the block just processed; kept any longer, they would be
            // applied again in each following block.
            pending.queues.clear();
            // The position advances although the transport is stopped, and starts at 0 in each
            // call: process (3) shows the plug-in 0, 256 and 512.
            context.projectTimeSamples += blockSize;
            for (const auto& queue : returned.queues)
                if (! queue->points.empty())
                {
                    // Only the last point counts: 0.2 at offset 0 followed by 0.7 at offset 128 is
                    // adopted as 0.7.
                    const auto value = queue->points.back().second;
                    handedBack[queue->id] = value;
                    adopted[queue->id] = value;
                    controller->setParamNormalized (queue->id, value);
                }
        }
    }

    // Holds the component's state alone, copied out of the stream before the stream is destroyed.
    juce::MemoryBlock save()
    {
        MemoryStream stream;
        component->getState (&stream);
        return { stream.getData(), (size_t) stream.getSize() };
    }

    // A session's instance restored as hosts do it: the component's state, then the controller's,
    // whose values the host then reads as its own.
    void restore (const juce::MemoryBlock& state)
    {
        // Each call gets its own stream, because reading moves the position and a shared one would
        // leave the controller at the end. `handedBack` and the pending changes are not touched by
        // a restore.
        component->setState (streamOf (state).get());
        controller->setComponentState (streamOf (state).get());
        for (int32 i = 0; i < controller->getParameterCount(); ++i)
        {
            Vst::ParameterInfo info {};
            if (controller->getParameterInfo (i, info) == kResultOk)
                adopted[info.id] = controller->getParamNormalized (info.id);
        }
    }

    Vst::ParamValue controllerValue (Vst::ParamID id) { return controller->getParamNormalized (id); }

    Handler handler;
    std::map<Vst::ParamID, Vst::ParamValue> adopted;      // the host's own values
    std::map<Vst::ParamID, Vst::ParamValue> handedBack;   // the last value the plug-in handed back, per parameter

private:
    static juce::String toString (const Vst::String128 chars)
    {
        return juce::String (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (chars)));
    }

    static IPtr<MemoryStream> streamOf (const juce::MemoryBlock& block)
    {
        // A new MemoryStream already counts one reference, so `false` makes the pointer take that
        // one over instead of adding another that would never be released.
        IPtr<MemoryStream> stream (new MemoryStream(), false);
        int32 written = 0;
        stream->write (const_cast<void*> (block.getData()), (int32) block.getSize(), &written);
        // Writing leaves the position at the end; without the rewind the plug-in would read no
        // bytes.
        stream->seek (0, IBStream::kIBSeekSet, nullptr);
        return stream;
    }

    // The plug-in is given the addresses of this and of `handler`. As members they outlive the
    // destructor's body, in which both halves are terminated.
    HostApplication host;
    Vst::IComponent* component = nullptr;
    Vst::IAudioProcessor* processor = nullptr;
    Vst::IEditController* controller = nullptr;
    Vst::IConnectionPoint* componentPoint = nullptr;
    Vst::IConnectionPoint* controllerPoint = nullptr;
    // Filled by set() and emptied by the first block that process() runs.
    Changes pending;
    bool ready = false;
};
} // namespace tolvar::test::vst3
