#include "app/memorypolicy.h"

#include <malloc.h>

namespace MemoryPolicy
{

void keepFreedBuffers()
{
    // Blocks up to 256 MB come from the heap, and up to 512 MB of free heap
    // is kept rather than given back, so a buffer of the same size is reused
    // with its pages already in place. The memory held stays at the peak of
    // what the pictures on hand need.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 512 * 1024 * 1024);
}

} // namespace MemoryPolicy
