// A picture file from its bytes to the picture, through PictureFile, as
// the show (1920 x 1080) and the preview (400 x 300, after the camera's
// thumbnail) read it. PictureFile opens a path: the bytes go into a file in
// memory (memfd), named through /proc/self/fd.
#include "fuzzsupport.h"

#include "picture/picturedecoder.h"
#include "picture/preview.h"

#include <QString>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace
{

const QSize Show(1920, 1080), Pane(400, 300);

const QString& writeFile(const uint8_t* data, size_t size)
{
    static const int fd = [] {
        const int made = memfd_create("vantora-fuzz-picture", MFD_CLOEXEC);
        if (made < 0) {
            std::perror("memfd_create");
            std::abort();
        }
        return made;
    }();
    static const QString path = QStringLiteral("/proc/self/fd/%1").arg(fd);
    bool written = ftruncate(fd, 0) == 0;
    for (size_t at = 0; written && at < size;) {
        const ssize_t n = pwrite(fd, data + at, size - at, off_t(at));
        written = n > 0;
        at += written ? size_t(n) : 0;
    }
    if (!written) {
        std::perror("writing the picture file");
        std::abort();
    }
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString& path = writeFile(data, size);
    {
        fuzzsupport::CpuLimit limit("PictureDecoder::decode at 1920x1080");
        const PictureDecoder::Decoded shown = PictureDecoder::decode(path, Show, Scene::Placement {});
        fuzzsupport::require(shown.ok() || !shown.error.isEmpty(), "a picture not read says why");
    }
    {
        fuzzsupport::CpuLimit limit("Preview::loadThumbnail");
        Preview::loadThumbnail(path);
    }
    {
        fuzzsupport::CpuLimit limit("PictureDecoder::decodeToFit 400x300");
        const PictureDecoder::Decoded preview = PictureDecoder::decodeToFit(path, Pane);
        fuzzsupport::require(preview.ok() || !preview.error.isEmpty(), "a picture not read says why");
        fuzzsupport::require(!preview.ok()
                || (preview.image.width() <= Pane.width() && preview.image.height() <= Pane.height()),
            "the preview is decoded no larger than the pane");
    }
    return 0;
}
