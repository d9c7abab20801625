// Debian's Chromium, headless, on a fresh profile, as the tests and the
// benchmark start it.

import fs from 'node:fs';
import path from 'node:path';

import {chromium} from 'playwright-core';

// Chromium's own calls home are refused on a closed network, and would
// count as requests that leave the page; these flags stop them.
const kFlags = [
  '--headless',
  '--no-sandbox',
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
];

// The profile goes when the browser is closed.
export async function launchChromium(executablePath, folder, options = {}) {
  const profile = fs.mkdtempSync(path.join(folder, 'profile-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath,
    headless: true,
    args: kFlags,
    acceptDownloads: true,
    viewport: {width: 1100, height: 900},
    ...options,
  });
  // Removed once the browser has ended, when nothing writes to it any more.
  const close = context.close.bind(context);
  context.close = async (...args) => {
    await close(...args);
    fs.rmSync(profile, {recursive: true, force: true, maxRetries: 10});
  };
  return context;
}
