package com.mingtai.Afterbell;

import java.util.concurrent.atomic.AtomicInteger;

/** A host activity of an older build: it can end the app but cannot tell the seconds since boot. */
public class LackingHost {
    static final AtomicInteger finishCalls = new AtomicInteger();

    public void finishTheGame() {
        finishCalls.incrementAndGet();
    }
}
