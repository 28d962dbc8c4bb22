/*
 * Two loaders alternate: m_current serves the picture wanted now and m_hinted tracks each one's
 * ahead path, so load can hand the turn to a slot that already decoded the request.
 */
#include "transition/aheadloaders.h"

AheadLoaders::AheadLoaders(QObject* parent)
    : QObject(parent)
{
    for (int slot = 0; slot < 2; ++slot) {
        // Only the current loader's loads count; the other only decodes ahead.
        connect(&m_loaders[slot], &PictureLoader::finished, this, [this, slot](bool ok) {
            // A load finishing on the other slot is not reported.
            if (slot == m_current)
                emit finished(ok);
        });
        connect(&m_loaders[slot], &PictureLoader::prefetchFinished, this, &AheadLoaders::hintFinished);
    }
}

bool AheadLoaders::load(const PictureLoader::Request& request)
{
    const QString& path = request.path;
    const int other = 1 - m_current;
    // Switches only when the other slot alone holds this path; if both do, the current one keeps
    // it.
    if (!path.isEmpty() && m_hinted[other] == path && m_hinted[m_current] != path) {
        // Decoded two ahead: that loader takes the turn. The picture on
        // screen stays in the control's scene; the old loader keeps only
        // its hint.
        current().clear();
        m_current = other;
    }
    if (m_hinted[m_current] == path) {
        m_hinted[m_current].clear();
        // A hint not yet ready when it is wanted marks decodes as outlasting standing time.
        if (!path.isEmpty() && !current().prefetchReady())
            m_decodesOutlast = true;
    }
    return current().load(request);
}

void AheadLoaders::hintNext(const PictureLoader::Request& request)
{
    for (int slot = 0; slot < 2; ++slot) {
        // A path already hinted on either slot is not decoded again; it only becomes the next
        // slot.
        if (!request.path.isEmpty() && m_hinted[slot] == request.path) {
            m_nextSlot = slot;
            return;
        }
    }
    m_nextSlot = m_current;
    current().prefetch(request);
    m_hinted[m_current] = request.path;
}

void AheadLoaders::hintLater(const PictureLoader::Request& request, int ahead)
{
    // The after-next picture goes to the slot not holding the next one.
    const int slot = 1 - m_nextSlot;
    if (request.path.isEmpty() || ahead < 2 || m_hinted[slot] == request.path)
        return;
    m_loaders[slot].prefetch(request);
    m_hinted[slot] = request.path;
}

bool AheadLoaders::nextStillDecoding() const
{
    return !m_hinted[m_nextSlot].isEmpty() && m_loaders[m_nextSlot].prefetchPending();
}

int AheadLoaders::decodesStarted() const
{
    return m_loaders[0].decodesStarted() + m_loaders[1].decodesStarted();
}
