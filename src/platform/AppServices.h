#pragma once
// The application-wide services: the application object creates one of each
// and hands them to the objects that use them; tests build their own.
//
// Threads: main thread only; the services outlive everything given them.

namespace movara {

class AlertPresenter;
class CommandDispatcher;
class NotificationCenter;
class UserDefaults;

struct AppServices
{
    NotificationCenter &center;
    UserDefaults &defaults;
    CommandDispatcher &commands;
    AlertPresenter &alerts;
};

} // namespace movara
