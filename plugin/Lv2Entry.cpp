// The LV2 entry points, around JUCE 7.0.5's own (renamed in its client source, see CMakeLists.txt).
// JUCE's run() copies every audio input from its port, but the sidechain's ports are optional and a
// host may leave them connected to null, as JUCE's own hosting does for a disabled bus: JUCE then
// reads through a null pointer. Here a null audio input reads a block of zeros of the instance's
// own instead. JUCE also takes the block length as an int, so a count above the largest int (what a
// negative length becomes as LV2's uint32) would run a negative length past every buffer: such a run
// is refused. The host holds this wrapper's handle, so the state interface and the UI's instance
// access are handed JUCE's.

#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/instance-access/instance-access.h>
#include <lv2/options/options.h>
#include <lv2/state/state.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

extern "C" const LV2_Descriptor* tolvar_juce_lv2_descriptor (uint32_t index);
extern "C" const LV2UI_Descriptor* tolvar_juce_lv2ui_descriptor (uint32_t index);

namespace
{
// JUCE numbers the audio inputs first: the stereo main input, then the stereo sidechain.
constexpr uint32_t numAudioInputs = 4;

const LV2_Descriptor& juceDescriptor() { return *tolvar_juce_lv2_descriptor (0); }

struct Instance
{
    LV2_Handle juce = nullptr;
    std::vector<float> zeros;
    std::array<bool, numAudioInputs> unconnected {};

    void connectZeros (uint32_t port) { juceDescriptor().connect_port (juce, port, zeros.data()); }
};

Instance& instanceOf (LV2_Handle handle) { return *static_cast<Instance*> (handle); }

const void* featureData (const LV2_Feature* const* features, const char* uri)
{
    for (auto* const* feature = features; feature != nullptr && *feature != nullptr; ++feature)
        if (std::strcmp ((*feature)->URI, uri) == 0)
            return (*feature)->data;
    return nullptr;
}

// The host's maximum block length, which JUCE's instance is prepared for; 0 when it gives none.
size_t maximumBlockLength (const LV2_Feature* const* features)
{
    const auto* map = static_cast<const LV2_URID_Map*> (featureData (features, LV2_URID__map));
    const auto* options = static_cast<const LV2_Options_Option*> (featureData (features, LV2_OPTIONS__options));
    if (map == nullptr || options == nullptr)
        return 0;
    const auto key = map->map (map->handle, LV2_BUF_SIZE__maxBlockLength);
    const auto intType = map->map (map->handle, LV2_ATOM__Int);
    const auto longType = map->map (map->handle, LV2_ATOM__Long);
    for (auto* option = options; option->key != 0; ++option)
    {
        if (option->key != key || option->value == nullptr)
            continue;
        int64_t length = 0;
        if (option->type == intType)
            length = *static_cast<const int32_t*> (option->value);
        else if (option->type == longType)
            length = *static_cast<const int64_t*> (option->value);
        return length > 0 ? static_cast<size_t> (length) : 0;
    }
    return 0;
}

LV2_Handle instantiate (const LV2_Descriptor*, double sampleRate, const char* bundlePath,
                        const LV2_Feature* const* features)
{
    auto* juce = juceDescriptor().instantiate (&juceDescriptor(), sampleRate, bundlePath, features);
    if (juce == nullptr)
        return nullptr;
    auto* instance = new Instance;
    instance->juce = juce;
    instance->zeros.assign (maximumBlockLength (features), 0.0f);
    return instance;
}

void connectPort (LV2_Handle handle, uint32_t port, void* data)
{
    auto& instance = instanceOf (handle);
    if (port < numAudioInputs)
    {
        instance.unconnected[port] = data == nullptr;
        if (data == nullptr)
            return instance.connectZeros (port);
    }
    juceDescriptor().connect_port (instance.juce, port, data);
}

void run (LV2_Handle handle, uint32_t numSamples)
{
    if (numSamples > static_cast<uint32_t> (std::numeric_limits<int>::max()))
        return;
    auto& instance = instanceOf (handle);
    // A host running more than its maximum block breaks its promise of bounded blocks; JUCE's own
    // buffer grows on that call, and so do the zeros, once.
    if (numSamples > instance.zeros.size())
    {
        instance.zeros.assign (numSamples, 0.0f);
        for (uint32_t port = 0; port < numAudioInputs; ++port)
            if (instance.unconnected[port])
                instance.connectZeros (port);
    }
    juceDescriptor().run (instance.juce, numSamples);
}

void activate (LV2_Handle handle) { juceDescriptor().activate (instanceOf (handle).juce); }
void deactivate (LV2_Handle handle) { juceDescriptor().deactivate (instanceOf (handle).juce); }

void cleanup (LV2_Handle handle)
{
    auto* instance = &instanceOf (handle);
    juceDescriptor().cleanup (instance->juce);
    delete instance;
}

const LV2_State_Interface& juceState()
{
    return *static_cast<const LV2_State_Interface*> (juceDescriptor().extension_data (LV2_STATE__interface));
}

LV2_State_Status saveState (LV2_Handle handle, LV2_State_Store_Function store, LV2_State_Handle state,
                            uint32_t flags, const LV2_Feature* const* features)
{
    return juceState().save (instanceOf (handle).juce, store, state, flags, features);
}

LV2_State_Status restoreState (LV2_Handle handle, LV2_State_Retrieve_Function retrieve, LV2_State_Handle state,
                               uint32_t flags, const LV2_Feature* const* features)
{
    return juceState().restore (instanceOf (handle).juce, retrieve, state, flags, features);
}

const void* extensionData (const char* uri)
{
    static const LV2_State_Interface state { saveState, restoreState };
    if (std::strcmp (uri, LV2_STATE__interface) == 0)
        return &state;
    return juceDescriptor().extension_data (uri);
}

const LV2UI_Descriptor& juceUiDescriptor() { return *tolvar_juce_lv2ui_descriptor (0); }

// The UI reaches the processor through instance access, so it is given JUCE's instance.
LV2UI_Handle instantiateUi (const LV2UI_Descriptor*, const char* pluginUri, const char* bundlePath,
                            LV2UI_Write_Function write, LV2UI_Controller controller, LV2UI_Widget* widget,
                            const LV2_Feature* const* features)
{
    std::vector<LV2_Feature> copies;
    for (auto* const* feature = features; feature != nullptr && *feature != nullptr; ++feature)
        copies.push_back (**feature);
    for (auto& copy : copies)
        if (std::strcmp (copy.URI, LV2_INSTANCE_ACCESS_URI) == 0 && copy.data != nullptr)
            copy.data = instanceOf (copy.data).juce;
    std::vector<const LV2_Feature*> list;
    for (const auto& copy : copies)
        list.push_back (&copy);
    list.push_back (nullptr);
    return juceUiDescriptor().instantiate (&juceUiDescriptor(), pluginUri, bundlePath, write, controller, widget,
                                           list.data());
}
} // namespace

LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor (uint32_t index)
{
    if (index != 0 || tolvar_juce_lv2_descriptor (0) == nullptr)
        return nullptr;
    static const LV2_Descriptor descriptor { juceDescriptor().URI, instantiate, connectPort, activate,
                                             run, deactivate, cleanup, extensionData };
    return &descriptor;
}

LV2_SYMBOL_EXPORT const LV2UI_Descriptor* lv2ui_descriptor (uint32_t index)
{
    if (index != 0 || tolvar_juce_lv2ui_descriptor (0) == nullptr)
        return nullptr;
    static const LV2UI_Descriptor descriptor { juceUiDescriptor().URI, instantiateUi, juceUiDescriptor().cleanup,
                                               juceUiDescriptor().port_event, juceUiDescriptor().extension_data };
    return &descriptor;
}
