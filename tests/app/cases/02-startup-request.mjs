import { createServer } from 'node:http';

globalThis.appTest('the start-up version request reaches the service about half a second after start', async (ctx) => {
  const requests = [];
  const server = createServer((req, res) => {
    requests.push({ path: req.url, method: req.method, at: Date.now() });
    res.setHeader('content-type', 'application/json');
    res.end(JSON.stringify({ appVersion: '1.1.101' }));
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const base = `http://127.0.0.1:${server.address().port}`;
  const started = Date.now();
  const app = new ctx.Program(ctx.binary, { env: { ORVANTA_API_BASE_URL: base } });
  try {
    await ctx.waitFor('the version request', () => requests.length > 0);
    const [first] = requests;
    if (first.method !== 'GET' || first.path !== '/api/app/version') {
      throw new Error(`unexpected request ${first.method} ${first.path}`);
    }
    // The task waits half a second before asking.
    if (first.at - started < 500) throw new Error(`asked after only ${first.at - started} ms`);
  } catch (error) {
    error.message += `\n${app.describe()}`;
    throw error;
  } finally {
    await app.stop();
    server.close();
  }
});
