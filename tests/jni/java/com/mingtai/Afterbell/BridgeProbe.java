package com.mingtai.Afterbell;

/** Test-only native entries of the test build of the library: they drive and inspect the native side. */
final class BridgeProbe {
    static {
        gamehostMyPro.load();
    }

    private BridgeProbe() {}

    /** A fresh settings store in the folder, log lines captured. */
    static native void setUp(String dataFolder);
    /** Starts the heart countdown as launch does. */
    static native void startCountdown();
    static native void exitGame();
    static native long uptime();
    static native String storedText(String key);
    static native int storedInteger(String key, int fallback);
    static native int leftTime();
    /** Runs frames of the main loop on the calling thread. */
    static native void runFrames(int frames);
    /** Runs the pause entry point's work on a new native thread, the given number of times. */
    static native void pauseFromNativeThread(int times);
    /** Captured log lines that contain the text. */
    static native int logCount(String text);
}
