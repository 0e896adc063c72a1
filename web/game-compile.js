// Put before the game's loader (vintorla.js), outside its module function,
// so that it runs as soon as the loader does, before the page's own script:
// the game's WebAssembly is fetched (taking over the page's preload of it)
// and compiled while the rest of it arrives and while the page's script
// runs, so that the game starts once the last byte is in. The browser
// compiles a stream only of the type the server names WebAssembly; of any
// other, it compiles the bytes once all are in. program.js takes the result.
var vintorlaCompiled = fetch('vintorla.wasm').then((response) => {
  if (!response.ok) throw new Error(`vintorla.wasm: ${response.status}`);
  const type = (response.headers.get('Content-Type') || '').split(';')[0].trim();
  if (typeof WebAssembly.compileStreaming === 'function' && type === 'application/wasm') {
    return WebAssembly.compileStreaming(response);
  }
  return response.arrayBuffer().then((bytes) => WebAssembly.compile(bytes));
});
