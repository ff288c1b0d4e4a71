/*
 * Wraps the embedded preset zip's address and byte count in an Archive, without copying.
 */
#include "FactoryPresetArchive.h"

#include <BinaryData.h>

namespace tolvar::resources
{
Archive factoryPresetArchive()
{
    return { BinaryData::TolvarFactoryPresets_zip, static_cast<std::size_t> (BinaryData::TolvarFactoryPresets_zipSize) };
}
} // namespace tolvar::resources
