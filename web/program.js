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
    ...settings,
  }));
}
