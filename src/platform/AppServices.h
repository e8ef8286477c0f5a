#pragma once
// The application-wide services: the application object creates one of each
// and hands them to the objects that use them; tests build their own.
//
// Threads: main thread only; the services outlive everything given them.

namespace movara {

class AlertPresenter;
class CommandDispatcher;
class FileChooser;
class FrameCache; // the media engine's decoded frames, shared by the viewers
class NotificationCenter;
class UserDefaults;

struct AppServices
{
    NotificationCenter &center;
    UserDefaults &defaults;
    CommandDispatcher &commands;
    AlertPresenter &alerts;
    FrameCache &frameCache;
    FileChooser &files;
};

} // namespace movara
