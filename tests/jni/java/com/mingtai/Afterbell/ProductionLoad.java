package com.mingtai.Afterbell;

/** The production library loads, installs its bridge, and its pause entry point calls back into the host. */
public final class ProductionLoad {
    public static void main(String[] args) {
        gamehostMyPro.getSystemTime();
        gamehostMyPro.getSystemTime();
        if (gamehostMyPro.uptimeCalls.get() < 2) {
            System.out.println("FAIL  the pause entry point did not ask the host for the uptime");
            System.exit(1);
        }
        System.out.println("ok    the production library's pause entry point reached the host");
    }
}
