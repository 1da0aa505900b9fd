// What the page's checker (tsconfig.json, the DOM's types) is not told of the worker the runner
// may run in: runner.js asks whether it is one.
declare var WorkerGlobalScope: { prototype: object; new (): object } | undefined;
