// The game's program, compiled once from vintorla.wasm; each instance has
// its own memory. `settings` are the instance's Module settings (its
// arguments, the calls the program makes to the page).
export const compiled = fetch('vintorla.wasm')
  .then((response) => {
    if (!response.ok) throw new Error(`vintorla.wasm: ${response.status}`);
    return response.arrayBuffer();
  })
  .then((bytes) => WebAssembly.compile(bytes));

export function instantiate(settings) {
  return compiled.then((wasm) => createVintorla({
    instantiateWasm(imports, done) {
      WebAssembly.instantiate(wasm, imports).then((instance) => done(instance, wasm));
      return {};
    },
    ...settings,
  }));
}
