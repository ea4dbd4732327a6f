#pragma once
// The application delegate: what the host program calls at launch and when the app goes to the background
// and comes back.
class AppDelegate {
public:
    // Launch: layout, first scene (the logo), heart countdown and trusted enter time. Returns true.
    bool applicationDidFinishLaunching();
    void applicationDidEnterBackground();
    void applicationWillEnterForeground();
};
