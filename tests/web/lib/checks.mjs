// The check runner of the browser tests, and the small things every test and benchmark uses.

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
export const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];

// The checks: each runs once, its failure printed with its stack; PORUKANE_ONLY (a regular
// expression) picks checks by name. finish(label) prints the count and exits 1 on any failure.
export function checks() {
  const results = [];
  const only = process.env.PORUKANE_ONLY ? new RegExp(process.env.PORUKANE_ONLY) : null;
  return {
    async check(name, body) {
      if (only && !only.test(name)) return;
      const started = Date.now();
      try {
        await body();
        results.push({ name, ok: true });
        console.log(`PASS ${name} (${Date.now() - started} ms)`);
      } catch (e) {
        results.push({ name, ok: false });
        console.log(`FAIL ${name}: ${e.stack || e}`);
      }
    },
    finish(label = '') {
      const failed = results.filter((r) => !r.ok);
      console.log(`${label ? `${label}: ` : ''}${results.length - failed.length} of ${results.length} checks passed`);
      process.exit(failed.length ? 1 : 0);
    },
  };
}

export function expect(condition, message) {
  if (!condition) throw new Error(message);
}
