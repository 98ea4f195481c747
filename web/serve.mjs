// A small static file server for the page: `node web/serve.mjs DIR [--host ADDR] [--port N]`.
// 127.0.0.1 unless told otherwise; --host 0.0.0.0 lets a phone on the same network in.
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { networkInterfaces } from 'node:os';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { pathToFileURL } from 'node:url';

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.mjs': 'text/javascript',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.png': 'image/png',
  '.json': 'application/json',
};

/// Serves `root` on host:port (port 0: any free one); resolves to the listening server.
export function serve(root, host = '127.0.0.1', port = 0) {
  const base = resolve(root);
  const server = createServer(async (req, res) => {
    const path = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    const file = normalize(join(base, path === '/' ? 'index.html' : path));
    if (file !== base && !file.startsWith(base + sep)) {
      res.writeHead(403).end();
      return;
    }
    try {
      const body = await readFile(file);
      res.writeHead(200, { 'Content-Type': TYPES[extname(file)] ?? 'application/octet-stream',
                           'Cache-Control': 'no-cache' });
      res.end(body);
    } catch {
      res.writeHead(404).end('not found');
    }
  });
  return new Promise((ok, fail) => {
    server.once('error', fail);
    server.listen(port, host, () => ok(server));
  });
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  const args = process.argv.slice(2);
  const option = (name, fallback) => {
    const i = args.indexOf(name);
    return i >= 0 && i + 1 < args.length ? args[i + 1] : fallback;
  };
  const root = args[0];
  const host = option('--host', '127.0.0.1');
  const port = Number(option('--port', '8080'));
  const server = await serve(root, host, port);
  const { port: bound } = server.address();
  const hosts = host === '0.0.0.0'
    ? Object.values(networkInterfaces()).flat().filter((a) => a && a.family === 'IPv4').map((a) => a.address)
    : [host];
  for (const h of hosts) console.log(`play at http://${h}:${bound}/`);
  console.log('(Ctrl+C stops the server)');
}
