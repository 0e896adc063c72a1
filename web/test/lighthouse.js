// Lighthouse (the version pinned in web/package-lock.json) with Debian's
// chromium against the site served from 127.0.0.1: prints the four category
// scores for the mobile and the desktop presets, and the bytes a load
// transferred (as sent and uncompressed). The reports stay in REPORT_DIR.
//
//   node web/test/lighthouse.js SITE_DIR REPORT_DIR
'use strict';

const childProcess = require('child_process');
const fs = require('fs');
const path = require('path');
const { serve } = require('../tools/serve.js');

const [siteDir, reportDir] = process.argv.slice(2).map((arg) => path.resolve(arg));
if (!siteDir || !reportDir) {
  console.error('usage: node lighthouse.js SITE_DIR REPORT_DIR');
  process.exit(2);
}
const CATEGORIES = ['performance', 'accessibility', 'best-practices', 'seo'];
const CLI = path.join(__dirname, '..', 'node_modules', 'lighthouse', 'cli', 'index.js');

// Run beside the server in this process: spawnSync would stop it answering.
async function audit(url, preset) {
  const output = path.join(reportDir, preset);
  const args = [CLI, url, '--quiet', '--output=json', '--output=html', `--output-path=${output}`,
    `--only-categories=${CATEGORIES.join(',')}`,
    '--chrome-flags=--headless=new --no-sandbox --disable-dev-shm-usage --disable-gpu'];
  if (preset === 'desktop') args.push('--preset=desktop');
  const status = await new Promise((resolve, reject) => {
    const run = childProcess.spawn(process.execPath, args, {
      env: { ...process.env, CHROME_PATH: process.env.CHROMIUM || '/usr/bin/chromium' },
      stdio: ['ignore', 'inherit', 'inherit'],
    });
    run.on('error', reject);
    run.on('exit', resolve);
  });
  if (status !== 0) throw new Error(`lighthouse (${preset}) exited with ${status}`);
  return JSON.parse(fs.readFileSync(`${output}.report.json`, 'utf8'));
}

function figures(preset, report) {
  const scores = CATEGORIES.map((name) => {
    const score = report.categories[name].score;
    return `${name} ${score === null ? '?' : Math.round(score * 100)}`;
  });
  const requests = report.audits['network-requests'].details.items;
  const sent = requests.reduce((sum, r) => sum + (r.transferSize || 0), 0);
  const whole = requests.reduce((sum, r) => sum + (r.resourceSize || 0), 0);
  const failing = Object.values(report.audits)
    .filter((a) => a.score !== null && a.score < 0.9 && a.scoreDisplayMode !== 'informative' &&
                   a.scoreDisplayMode !== 'manual' && a.scoreDisplayMode !== 'notApplicable')
    .map((a) => a.id);
  const metric = (id) => report.audits[id] ? report.audits[id].displayValue : '?';
  console.log(`${preset.padEnd(7)} ${scores.join(', ')}`);
  console.log(`        FCP ${metric('first-contentful-paint')}, LCP ${metric('largest-contentful-paint')}, ` +
              `TBT ${metric('total-blocking-time')}, CLS ${metric('cumulative-layout-shift')}; ` +
              `${requests.length} requests, ${sent} bytes sent, ${whole} bytes uncompressed`);
  if (failing.length > 0) console.log(`        below 90: ${failing.join(', ')}`);
}

async function main() {
  fs.mkdirSync(reportDir, { recursive: true });
  const server = await serve(siteDir, 0);
  const url = `http://127.0.0.1:${server.address().port}/`;
  try {
    for (const preset of ['mobile', 'desktop']) figures(preset, await audit(url, preset));
  } finally {
    server.close();
  }
  console.log(`reports: ${reportDir}/{mobile,desktop}.report.html`);
}

main().catch((error) => {
  console.error(`lighthouse: ${error && error.message || error}`);
  process.exit(1);
});
