package com.mingtai.Afterbell;

import java.util.Set;
import java.util.concurrent.ConcurrentHashMap;
import java.util.concurrent.atomic.AtomicInteger;

/** A stand-in for the host activity: it answers the native side's calls and counts them. */
public class gamehostMyPro {
    static {
        System.loadLibrary(System.getProperty("afterbell.library", "afterbell"));
    }

    /** What rtnActivity hands out; a test swaps in null or an object lacking a method. */
    static volatile Object activity = new gamehostMyPro();
    /** A fixed answer of the uptime query, or -1 for the seconds since this JVM's clock origin. */
    static volatile long fixedUptime = -1;
    static volatile boolean uptimeThrows = false;

    static final AtomicInteger finishCalls = new AtomicInteger();
    static final AtomicInteger uptimeCalls = new AtomicInteger();
    /** Names of the threads the uptime query came in on. */
    static final Set<String> uptimeThreads = ConcurrentHashMap.newKeySet();

    private static final long UPTIME_BASE = 100_000;

    /** Makes sure the class, and so the library, is loaded. */
    static void load() {}

    public static Object rtnActivity() {
        return activity;
    }

    public void finishTheGame() {
        finishCalls.incrementAndGet();
    }

    public long getSystemUpdateTimeSec() {
        uptimeCalls.incrementAndGet();
        uptimeThreads.add(Thread.currentThread().getName());
        if (uptimeThrows) throw new IllegalStateException("the uptime is not available");
        long fixed = fixedUptime;
        return fixed >= 0 ? fixed : UPTIME_BASE + System.nanoTime() / 1_000_000_000L;
    }

    /** The library's entry point for the host's pause. */
    public static native void getSystemTime();
}
