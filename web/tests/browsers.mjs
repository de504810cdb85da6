// Starting Debian's Chromium and Firefox ESR under puppeteer-core, headless,
// with nothing of their own reaching for the network.
import puppeteer from "puppeteer-core";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

export const BROWSERS = {
    chromium: {
        browser: "chrome",
        executablePath: "/usr/bin/chromium",
        args: ["--no-sandbox", "--disable-gpu", "--disable-background-networking", "--disable-component-update",
            "--no-first-run", "--disable-sync", "--disable-default-apps", "--disable-extensions",
            "--font-render-hinting=none"],
    },
    firefox: {
        browser: "firefox",
        executablePath: "/usr/bin/firefox-esr",
        args: [],
        extraPrefsFirefox: {
            "app.update.enabled": false,
            "browser.shell.checkDefaultBrowser": false,
            "datareporting.policy.dataSubmissionEnabled": false,
            "network.captive-portal-service.enabled": false,
            "network.connectivity-service.enabled": false,
            "browser.safebrowsing.update.enabled": false,
            "extensions.update.enabled": false,
        },
    },
};

// A browser with a profile of its own; close() also removes the profile
// unless it is kept for another start.
export async function launch(name, { profile, keepProfile = false } = {}) {
    const options = BROWSERS[name];
    const userDataDir = profile || mkdtempSync(join(tmpdir(), `ombrix-${name}-`));
    const browser = await puppeteer.launch({
        browser: options.browser,
        executablePath: options.executablePath,
        headless: true,
        args: options.args,
        extraPrefsFirefox: options.extraPrefsFirefox,
        userDataDir,
        protocolTimeout: 60000,
    });
    const close = browser.close.bind(browser);
    browser.close = async () => {
        await close();
        if (!keepProfile)
            rmSync(userDataDir, { recursive: true, force: true });
    };
    browser.profile = userDataDir;
    return browser;
}
