// Loaded first by the engine checks (engines_test.mjs puts it at the top of index.html's head):
// collects what goes wrong in the page, and routes every audio output through an analyser so the
// checks can see whether samples reach the speakers.
(() => {
  const problems = [];
  window.porukaneProblems = problems;
  window.addEventListener('error', (e) => {
    if (e.target && e.target !== window) {
      problems.push(`failed to load: ${e.target.src || e.target.href || e.target.tagName}`);
    } else {
      problems.push(`error: ${e.message} (${e.filename}:${e.lineno})`);
    }
  }, true);
  window.addEventListener('unhandledrejection', (e) => {
    problems.push(`unhandled rejection: ${e.reason && e.reason.stack ? e.reason.stack : e.reason}`);
  });
  const consoleError = console.error;
  console.error = function (...args) {
    problems.push(`console.error: ${args.map(String).join(' ')}`);
    return consoleError.apply(this, args);
  };

  const analysers = [];
  if (window.AudioNode) {
    const connect = AudioNode.prototype.connect;
    AudioNode.prototype.connect = function (target, ...rest) {
      if (window.AudioDestinationNode && target instanceof AudioDestinationNode) {
        const analyser = this.context.createAnalyser();
        analyser.fftSize = 2048;
        connect.call(this, analyser);
        connect.call(analyser, target, ...rest);
        analysers.push(analyser);
        return target;
      }
      return connect.call(this, target, ...rest);
    };
  }
  // The loudest sample of the last 2048 at any output, 0 for silence or none. Only a running
  // context sounds: a suspended or closed one keeps its analysers' last samples.
  window.porukaneLevel = () => {
    let peak = 0;
    const samples = new Float32Array(2048);
    for (const analyser of analysers) {
      if (analyser.context.state !== 'running') continue;
      analyser.getFloatTimeDomainData(samples);
      for (const s of samples) peak = Math.max(peak, Math.abs(s));
    }
    return peak;
  };
})();
