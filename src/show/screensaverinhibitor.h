#pragma once

#include <memory>

// Keeps the screen saver and the screen lock away while it lives, where the
// desktop offers the org.freedesktop.ScreenSaver service on the session bus.
// Without a session bus it does nothing.
class ScreenSaverInhibitor
{
public:
    ScreenSaverInhibitor();
    ~ScreenSaverInhibitor();
    ScreenSaverInhibitor(const ScreenSaverInhibitor&) = delete;
    ScreenSaverInhibitor& operator=(const ScreenSaverInhibitor&) = delete;

    struct Request;

private:
    std::shared_ptr<Request> m_request;
};
