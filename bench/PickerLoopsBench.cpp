// Decoding the picker's tile pictures: the committed stills, and a full set of strips of the
// lengths the tiles use (synthesised from the stills until every tile has its own strip), with
// the memory the decoded frames take.
#include "TileStrips.h"
#include "ui/PickerLoops.h"

#include "PickerLoopData.h"

#include <benchmark/benchmark.h>

namespace
{
using namespace tolvar;

juce::MemoryBlock pngOf (const juce::Image& image)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    juce::PNGImageFormat().writeImageToStream (image, out);
    return block;
}

// Every tile's strip: its still repeated over the tile's frame count, the picture shifted a pixel
// a frame so the PNG compresses like a moving loop, with a lighter part in every other tile.
const std::vector<juce::MemoryBlock>& fullSet()
{
    static const auto set = [] {
        std::vector<juce::MemoryBlock> strips;
        const auto stills = tiles::renderStills();
        const auto keys = ui::stillKeys();
        for (int j = 0; j < keys.size(); ++j)
        {
            const int frames = tiles::framesOf (keys[j]);
            juce::Image strip (juce::Image::RGB, 88, 56 * frames, true);
            for (int k = 0; k < frames; ++k)
                for (int y = 0; y < 56; ++y)
                    for (int x = 0; x < 88; ++x)
                    {
                        const auto p = stills.getPixelAt ((x + k) % 88, 56 * j + y);
                        strip.setPixelAt (x, 56 * k + y, juce::Colour (p.getRed(), (juce::uint8) (j % 2 == 0 ? p.getRed() / 2 : 0), (juce::uint8) 0));
                    }
            strips.push_back (pngOf (strip));
        }
        return strips;
    }();
    return set;
}

double bytesOf (const ui::PickerLoops::Loop& loop)
{
    double total = 0.0;
    for (const auto* frames : { &loop.coverage, &loop.light })
        for (const auto& image : *frames)
        {
            const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
            total += (double) data.lineStride * data.height;
        }
    return total;
}

void BM_DecodeCommittedStills (benchmark::State& state)
{
    int size = 0;
    const auto* data = PickerLoopData::getNamedResource ("stills_png", size);
    double bytes = 0.0;
    for (auto _ : state)
    {
        const auto loop = ui::split (juce::ImageFileFormat::loadFrom (data, (size_t) size));
        bytes = bytesOf (loop);
        benchmark::DoNotOptimize (loop.coverage.data());
    }
    state.counters["decoded_MB"] = bytes / 1.0e6;
}
BENCHMARK (BM_DecodeCommittedStills)->Unit (benchmark::kMillisecond);

void BM_DecodeFullSetOf97Strips (benchmark::State& state)
{
    const auto& strips = fullSet();
    double bytes = 0.0, frames = 0.0, png = 0.0;
    for (const auto& strip : strips)
        png += (double) strip.getSize();
    for (auto _ : state)
    {
        bytes = frames = 0.0;
        for (const auto& strip : strips)
        {
            const auto loop = ui::split (juce::ImageFileFormat::loadFrom (strip.getData(), strip.getSize()));
            bytes += bytesOf (loop);
            frames += (double) loop.coverage.size();
        }
    }
    state.counters["decoded_MB"] = bytes / 1.0e6;
    state.counters["frames"] = frames;
    state.counters["png_MB"] = png / 1.0e6;
}
BENCHMARK (BM_DecodeFullSetOf97Strips)->Unit (benchmark::kMillisecond)->Iterations (3);
} // namespace
