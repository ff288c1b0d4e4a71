/*
 * Decodes the picker's tile pictures from embedded PNG strips and keeps them for as long as
 * pickers use them. acquire loads the stills at once and starts a Decoder thread for the loops;
 * the thread fills its own map and posts it to handOver, which makes it visible to find. release
 * counts users down and starts a timer whose callback frees the loops. Both kinds of picture pass
 * through split, and fileName forms the keys for storing stills and for looking up either kind.
 */
#include "ui/PickerLoops.h"

#include "ui/EffectCategories.h"

#include "PickerLoopData.h"

#include <cstring>

namespace tolvar::ui
{
namespace pickerloops
{
    juce::String fileName (pid::EffectType type, int variant)
    {
        // The unsigned subtraction turns type 0 into a huge index, so one comparison rejects
        // values on both sides of the range.
        const auto index = static_cast<unsigned int> (type) - 1u;
        juce::String key = index < static_cast<unsigned int> (pid::numEffectTypes) ? pid::effectKeys[index] : "none";
        static const char* const responses[] = { "_lp", "_bp", "_hp" };
        if (variant >= 0 && variant < 3)
            key << responses[variant];
        return key;
    }

    const Resources& embedded()
    {
        // A function-local static lives until the program ends, which matters because the cache
        // keeps a reference to the set, not a copy.
        static const Resources set {
            [] { return PickerLoopData::namedResourceListSize; },
            [] (int i) { return PickerLoopData::originalFilenames[i]; },
            [] (int i, int& size) { return PickerLoopData::getNamedResource (PickerLoopData::namedResourceList[i], size); },
        };
        return set;
    }
} // namespace pickerloops

namespace
{
    constexpr int frameWidth = 88, frameHeight = 56;

    // Compares one byte per pixel, so it suits the single-channel images made by split and ignores
    // padding at the end of a row.
    bool sameBytes (const juce::Image& a, const juce::Image& b)
    {
        const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly), db (b, juce::Image::BitmapData::readOnly);
        for (int y = 0; y < frameHeight; ++y)
            if (std::memcmp (da.getLinePointer (y), db.getLinePointer (y), (size_t) frameWidth) != 0)
                return false;
        return true;
    }

    // Missing or unreadable data ends up as an empty loop, which callers recognise by its empty
    // coverage.
    PickerLoops::Loop decode (const char* data, int size)
    {
        if (data == nullptr || size <= 0)
            return {};
        return split (juce::ImageFileFormat::loadFrom (data, (size_t) size));
    }
} // namespace

// The order must match the frames of the stills sheet, because loadStills pairs the two by index.
juce::StringArray stillKeys()
{
    juce::StringArray keys;
    for (int type = 1; type <= pid::numEffectTypes; ++type)
        if (hasFilterVariants (type))
            for (int variant = 0; variant < 3; ++variant)
                keys.add (pickerloops::fileName ((pid::EffectType) type, variant));
        else
            keys.add (pickerloops::fileName ((pid::EffectType) type, -1));
    return keys;
}

PickerLoops::Loop split (const juce::Image& strip)
{
    PickerLoops::Loop loop;
    // The height must be a whole number of frames: 168 rows give 3 frames, 100 rows give an empty
    // loop.
    if (! strip.isValid() || strip.getWidth() != frameWidth || strip.getHeight() < frameHeight
        || strip.getHeight() % frameHeight != 0)
        return loop;

    const juce::Image::BitmapData source (strip, juce::Image::BitmapData::readOnly);
    const auto format = strip.getFormat();
    std::vector<juce::Image> light;
    bool anyLight = false;
    // The bounds start inverted so that the first covered pixel sets them all. Right and bottom
    // are exclusive: a lone pixel at (10, 5) gives left 10, right 11, top 5, bottom 6.
    int left = frameWidth, right = 0, top = frameHeight, bottom = 0;
    for (int k = 0; k < strip.getHeight() / frameHeight; ++k)
    {
        juce::Image red (juce::Image::SingleChannel, frameWidth, frameHeight, true);
        juce::Image green (juce::Image::SingleChannel, frameWidth, frameHeight, true);
        {
            // The enclosing block ends the write access to both images before they are compared or
            // stored.
            juce::Image::BitmapData r (red, juce::Image::BitmapData::writeOnly);
            juce::Image::BitmapData gr (green, juce::Image::BitmapData::writeOnly);
            for (int j = 0; j < frameHeight; ++j)
                for (int i = 0; i < frameWidth; ++i)
                {
                    const auto* p = source.getPixelPointer (i, k * frameHeight + j);
                    int redValue = 0, greenValue = 0;
                    if (format == juce::Image::RGB)
                    {
                        const auto* rgb = reinterpret_cast<const juce::PixelRGB*> (p);
                        redValue = rgb->getRed();
                        greenValue = rgb->getGreen();
                    }
                    else if (format == juce::Image::ARGB)
                    {
                        const auto* argb = reinterpret_cast<const juce::PixelARGB*> (p);
                        const int alpha = argb->getAlpha();
                        // JUCE stores ARGB premultiplied, so the file's value has to be worked
                        // back: 64 at alpha 128 gives 127. Alpha 0 never gets here, which avoids a
                        // division by zero, and its pixel counts as 0.
                        const auto unpremultiply = [alpha] (int v) { return std::min (255, v * 255 / alpha); };
                        if (alpha == 255)
                        {
                            redValue = argb->getRed();
                            greenValue = argb->getGreen();
                        }
                        else if (alpha > 0)
                        {
                            redValue = unpremultiply (argb->getRed());
                            greenValue = unpremultiply (argb->getGreen());
                        }
                    }
                    else if (format == juce::Image::SingleChannel)
                    {
                        redValue = greenValue = *p;
                    }
                    *r.getPixelPointer (i, j) = (juce::uint8) redValue;
                    *gr.getPixelPointer (i, j) = (juce::uint8) greenValue;
                    // A single green value of 3 or more in any frame keeps the lighter images of
                    // the whole strip. Weaker values still widen the extent.
                    anyLight = anyLight || greenValue >= 3;
                    if (redValue != 0 || greenValue != 0)
                    {
                        left = std::min (left, i);
                        right = std::max (right, i + 1);
                        top = std::min (top, j);
                        bottom = std::max (bottom, j + 1);
                    }
                }
        }
        // Both parts must match before a frame is shared. Copying a juce::Image copies a reference
        // to the same pixels, and pushing to both vectors keeps their indices aligned.
        if (k > 0 && sameBytes (red, loop.coverage.back()) && sameBytes (green, light.back()))
        {
            loop.coverage.push_back (loop.coverage.back());
            light.push_back (light.back());
            continue;
        }
        loop.coverage.push_back (std::move (red));
        light.push_back (std::move (green));
    }
    // Without a covered pixel left stays at 88 and right at 0, so the extent remains empty.
    if (left < right)
        loop.extent = juce::Rectangle<int>::leftTopRightBottom (left, top, right, bottom);
    // A strip without a lighter part costs only its coverage.
    if (anyLight)
        loop.light = std::move (light);
    return loop;
}

class PickerLoops::Decoder : public juce::Thread
{
public:
    Decoder (PickerLoops& cache, std::shared_ptr<std::atomic<bool>> aliveFlag)
        : juce::Thread ("Picker loops"), owner (&cache), resources (cache.resources), alive (std::move (aliveFlag)) {}

    // A negative timeout waits without limit, so the thread has ended before its members go.
    ~Decoder() override { stopThread (-1); }

    void run() override
    {
        // Shared ownership lets the posted callback keep the map after this thread and its Decoder
        // are gone, and frees it if the callback does nothing.
        auto decoded = std::make_shared<Map>();
        // The set's real size: it holds fewer strips until every tile has one. The exit check
        // between strips keeps the destructor's wait short.
        for (int i = 0; i < resources.count() && ! threadShouldExit(); ++i)
        {
            const juce::String name (resources.fileName (i));
            if (! name.endsWithIgnoreCase (".png") || name == "stills.png")
                continue;
            int size = 0;
            const auto* data = resources.bytes (i, size);
            auto loop = decode (data, size);
            // A strip that fails to decode gets no entry, so find returns null for it.
            if (! loop.coverage.empty())
                (*decoded)[name.upToLastOccurrenceOf (".", false, false)] = std::move (loop);
        }
        // A map cut short by the exit request is dropped, never handed over as if it were whole.
        if (threadShouldExit())
            return;
        // The flag is checked on the message thread, where the cache must also be destroyed, so
        // the cache cannot vanish between the check and the call.
        juce::MessageManager::callAsync ([cache = owner, flag = alive, decoded] {
            if (flag->load())
                cache->handOver (decoded);
        });
    }

private:
    PickerLoops* const owner;
    const pickerloops::Resources& resources;
    const std::shared_ptr<std::atomic<bool>> alive;
};

PickerLoops::PickerLoops (const pickerloops::Resources& set, int freeDelayMs)
    : resources (set), freeDelay (freeDelayMs)
{
}

PickerLoops::~PickerLoops()
{
    // Cleared first, so that a hand-over already queued finds the flag false and leaves the cache
    // alone.
    alive->store (false);
    if (decoder != nullptr)
    {
        decoder->stopThread (2000);
        decoder.reset();
    }
    alive.reset();
    stopTimer();
}

// Turns false as soon as the thread ends, possibly before handOver has run; isReady tells whether
// the loops have arrived.
bool PickerLoops::isDecoding() const
{
    return decoder != nullptr && decoder->isThreadRunning();
}

void PickerLoops::loadStills()
{
    for (int i = 0; i < resources.count(); ++i)
    {
        if (juce::String (resources.fileName (i)) != "stills.png")
            continue;
        int size = 0;
        const auto* data = resources.bytes (i, size);
        const auto frames = decode (data, size);
        const auto keys = stillKeys();
        // Pairing by index needs one frame per key. On a mismatch stills stays empty, which is
        // what makes acquire try again.
        if ((size_t) keys.size() != frames.coverage.size())
            return;   // tried again at the next acquisition
        for (int j = 0; j < keys.size(); ++j)
        {
            // Each still becomes a loop of one frame that shares the sheet's pixels. Its extent is
            // left empty.
            Loop still;
            still.coverage.push_back (frames.coverage[(size_t) j]);
            if (! frames.light.empty())
                still.light.push_back (frames.light[(size_t) j]);
            stills[keys[j]] = std::move (still);
        }
        return;
    }
}

// Needs one matching release. Stopping the timer cancels a pending free, so loops that are still
// there are used again, and a decoder that is still running is left to finish.
void PickerLoops::acquire()
{
    if (stills.empty())
        loadStills();
    ++users;
    stopTimer();
    if (! ready && ! isDecoding())
    {
        decoder.reset();
        decoder = std::make_unique<Decoder> (*this, alive);
        decoder->startThread (juce::Thread::Priority::low);
    }
}

void PickerLoops::release()
{
    // An extra release leaves the count at 0, never below.
    users = std::max (users, 1) - 1;
    if (users == 0)
        startTimer (freeDelay);   // restarts the count-down when it already runs
}

void PickerLoops::timerCallback()
{
    // The timer keeps running here, so the free is tried again after another delay.
    if (isDecoding())
        return;
    stopTimer();
    // Invalidates the pointers that find returned, so they may be used only between acquire and
    // release. The stills stay.
    loops.clear();
    ready = false;
}

void PickerLoops::handOver (std::shared_ptr<Map> decoded)
{
    loops = std::move (*decoded);
    ready = true;
    // Every picker closed while the decoder ran and the free came too early to find anything:
    // count down again, or the loops would stay until the next opening.
    if (users == 0 && ! isTimerRunning())
        startTimer (freeDelay);
}

// Null until the loops have been handed over, and again after they are freed; callers can fall
// back on findStill.
const PickerLoops::Loop* PickerLoops::find (pid::EffectType type, int variant) const
{
    const auto it = loops.find (pickerloops::fileName (type, variant));
    return it != loops.end() ? &it->second : nullptr;
}

const PickerLoops::Loop* PickerLoops::findStill (pid::EffectType type, int variant) const
{
    const auto it = stills.find (pickerloops::fileName (type, variant));
    return it != stills.end() ? &it->second : nullptr;
}
} // namespace tolvar::ui
