package com.mingtai.Afterbell;

import java.nio.file.Files;
import java.nio.file.Path;

/**
 * The JNI bridge inside a real JVM: the native side calls this host through the methods and signatures
 * the device's activity has, and the activity's pause reaches the library's entry point. Any exception
 * left pending by the native side surfaces here as an uncaught one; -Xcheck:jni reports unchecked ones.
 */
public final class JniBridgeTest {
    private static int failures = 0;

    private static void check(boolean ok, String what) {
        System.out.println((ok ? "ok    " : "FAIL  ") + what);
        if (!ok) failures++;
    }

    private static long wallNow() {
        return System.currentTimeMillis() / 1000;
    }

    // The native side reads the wall clock through time(), which the kernel may serve from a coarse clock
    // a tick behind Java's: at a second's boundary it can still say the second before.
    private static boolean storedTimeWithin(String key, long from, long to) {
        String text = BridgeProbe.storedText(key);
        try {
            long t = Long.parseLong(text);
            return t >= from - 1 && t <= to;
        } catch (NumberFormatException e) {
            return false;
        }
    }

    public static void main(String[] args) throws Exception {
        Path data = Files.createTempDirectory("afterbell-jni-");
        BridgeProbe.setUp(data.toString());

        pauseBeforeTheCountdownStarted();
        BridgeProbe.startCountdown();
        exitRequestReachesTheHostOnce();
        uptimeKeepsItsLow32Bits();
        pauseFromAJavaThreadWhileAnotherDrivesTheNativeSide();
        pauseFromANativeThreadAttachesAndDetachesIt();
        hostWithoutTheUptimeMethod();
        hostMethodThatThrows();
        noActivity();

        if (failures > 0) {
            System.out.println(failures + " JNI bridge checks failed");
            System.exit(1);
        }
        System.out.println("all JNI bridge checks passed");
    }

    static void pauseBeforeTheCountdownStarted() {
        long from = wallNow();
        gamehostMyPro.getSystemTime();
        long to = wallNow();
        check(storedTimeWithin("exitGameTime", from, to), "a pause before launch stores the exit time");
        check(BridgeProbe.storedInteger("leftTime", -1) == -1, "... and leaves the left time alone");
        check(BridgeProbe.logCount("首次访问游戏。") == 1, "... anchoring the clock on the first visit");
    }

    static void exitRequestReachesTheHostOnce() {
        int before = gamehostMyPro.finishCalls.get();
        int asked = BridgeProbe.logCount("正确获取到 jobj");
        BridgeProbe.exitGame();
        check(gamehostMyPro.finishCalls.get() == before + 1, "an exit request calls finishTheGame once");
        check(BridgeProbe.logCount("正确获取到 jobj") == asked + 1, "... after logging the activity was found");
    }

    static void uptimeKeepsItsLow32Bits() {
        int calls = gamehostMyPro.uptimeCalls.get();
        gamehostMyPro.fixedUptime = (5L << 32) + 1234;
        check(BridgeProbe.uptime() == 1234, "an uptime above 32 bits keeps its low 32 bits");
        gamehostMyPro.fixedUptime = (1L << 32) | 0x80000005L;
        check(BridgeProbe.uptime() == 0x80000005L, "... as an unsigned value");
        gamehostMyPro.fixedUptime = -1;
        check(BridgeProbe.uptime() > 0, "the live uptime is read");
        check(gamehostMyPro.uptimeCalls.get() == calls + 3, "each query asks the host once");
    }

    static void pauseFromAJavaThreadWhileAnotherDrivesTheNativeSide() throws InterruptedException {
        final int pauses = 2000;
        int calls = gamehostMyPro.uptimeCalls.get();
        long from = wallNow();
        Thread host = new Thread(() -> {
            for (int i = 0; i < pauses; i++) gamehostMyPro.getSystemTime();
        }, "host-pause");
        host.start();
        int rounds = 0;
        while (host.isAlive() || rounds == 0) {
            BridgeProbe.runFrames(30);
            BridgeProbe.uptime();
            rounds++;
        }
        host.join();
        gamehostMyPro.getSystemTime();
        long to = wallNow();
        check(gamehostMyPro.uptimeThreads.contains("host-pause"), "the pause's uptime query ran on the pausing thread");
        check(gamehostMyPro.uptimeCalls.get() >= calls + pauses, "every pause asked the host for the uptime");
        check(storedTimeWithin("exitGameTime", from, to), "the last pause stored the exit time");
        check(BridgeProbe.storedInteger("leftTime", -1) == BridgeProbe.leftTime(), "... and the left time");
    }

    static void pauseFromANativeThreadAttachesAndDetachesIt() {
        int calls = gamehostMyPro.uptimeCalls.get();
        long from = wallNow();
        BridgeProbe.pauseFromNativeThread(200);
        long to = wallNow();
        check(gamehostMyPro.uptimeCalls.get() >= calls + 200, "a native thread's pauses reach the host");
        check(gamehostMyPro.uptimeThreads.contains("afterbell-host"), "... on the thread attached for the call");
        boolean stillAttached = Thread.getAllStackTraces().keySet().stream()
                .anyMatch(t -> t.getName().equals("afterbell-host"));
        check(!stillAttached, "... which is detached again");
        check(storedTimeWithin("exitGameTime", from, to), "... and the exit time is stored");
    }

    static void hostWithoutTheUptimeMethod() {
        int missing = BridgeProbe.logCount("该函数不存在");
        gamehostMyPro.activity = new LackingHost();
        try {
            check(BridgeProbe.uptime() == 0, "a host without getSystemUpdateTimeSec gives an uptime of 0");
            check(BridgeProbe.logCount("该函数不存在") == missing + 1, "... and logs the missing method");
            BridgeProbe.exitGame();
            check(LackingHost.finishCalls.get() == 1, "... while its finishTheGame still works");
            long from = wallNow();
            gamehostMyPro.getSystemTime();
            check(storedTimeWithin("exitGameTime", from, wallNow()), "... and a pause stores the wall clock");
        } finally {
            gamehostMyPro.activity = new gamehostMyPro();
        }
    }

    static void hostMethodThatThrows() {
        int cleared = BridgeProbe.logCount("left an exception; cleared");
        gamehostMyPro.uptimeThrows = true;
        try {
            check(BridgeProbe.uptime() == 0, "an uptime query that throws gives 0");
            check(BridgeProbe.logCount("left an exception; cleared") == cleared + 1, "... and the exception is cleared");
        } finally {
            gamehostMyPro.uptimeThrows = false;
        }
        check(BridgeProbe.uptime() > 0, "the next query works again");
    }

    static void noActivity() {
        int before = gamehostMyPro.finishCalls.get();
        int asked = BridgeProbe.logCount("正确获取到 jobj");
        gamehostMyPro.activity = null;
        try {
            BridgeProbe.exitGame();
            check(gamehostMyPro.finishCalls.get() == before, "without an activity nothing is called");
            check(BridgeProbe.logCount("正确获取到 jobj") == asked, "... and nothing is claimed");
            check(BridgeProbe.uptime() == 0, "... and the uptime is 0");
        } finally {
            gamehostMyPro.activity = new gamehostMyPro();
        }
    }
}
