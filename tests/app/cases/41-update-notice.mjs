import { createServer } from 'node:http';
import { join } from 'node:path';

// Root pixels that differ between two captures, as ImageMagick counts them.
async function differingPixels(ctx, a, b) {
  const r = await ctx.sh('compare', ['-metric', 'AE', '-fuzz', '10%', a, b, 'null:']);
  return Number.parseFloat(r.stderr);
}

globalThis.appTest('a newer published version puts the update notice on the overlay', async (ctx) => {
  let answer;
  const answered = new Promise((resolve) => (answer = resolve));
  let asked = false;
  const server = createServer(async (req, res) => {
    asked = true;
    // Hold the answer until the test has seen the overlay without a notice.
    await answered;
    res.setHeader('content-type', 'application/json');
    res.end(JSON.stringify({ appVersion: '9.0.0' }));
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const app = new ctx.Program(ctx.binary, { env: { ORVANTA_API_BASE_URL: `http://127.0.0.1:${server.address().port}` } });
  try {
    await ctx.waitFor('the version request', () => asked);
    await app.waitForOutput('[Morlith]: Main page settings', 30000);
    const before = join(app.home, 'before.png');
    const after = join(app.home, 'after.png');
    // The page settles (toolbar, fonts) before the baseline is taken.
    let previous = null;
    await ctx.waitFor('a settled overlay', async () => {
      await ctx.sh('import', ['-window', 'root', before]);
      if (previous === null) {
        previous = join(app.home, 'previous.png');
        await ctx.sh('cp', [before, previous]);
        return false;
      }
      const still = (await differingPixels(ctx, previous, before)) === 0;
      await ctx.sh('cp', [before, previous]);
      return still;
    }, { interval: 700 });
    answer();
    await ctx.waitFor('the update notice', async () => {
      await ctx.sh('import', ['-window', 'root', after]);
      return (await differingPixels(ctx, before, after)) > 5000;
    });
  } catch (error) {
    error.message += `\n${app.describe()}`;
    throw error;
  } finally {
    answer();
    await app.stop();
    server.close();
  }
});
