// The game's program, compiled once from vintorla.wasm (game-compile.js,
// run with the game's loader, starts it); each instance has its own
// memory. `settings` are the instance's Module settings (its arguments, the
// calls the program makes to the page).
export const compiled = globalThis.vintorlaCompiled;

export function instantiate(settings) {
  return compiled.then((wasm) => createVintorla({
    instantiateWasm(imports, done) {
      WebAssembly.instantiate(wasm, imports).then((instance) => done(instance, wasm));
      return {};
    },
    // The loader ends main's call by throwing its exit status, which it
    // catches at once; also when main only waits for the first line. On a
    // slow phone that throw takes milliseconds of the start and stops
    // nothing: a status is let go, anything else thrown still is.
    quit(status, thrown) {
      if (thrown && thrown.name === 'ExitStatus') return;
      throw thrown;
    },
    ...settings,
  }));
}
