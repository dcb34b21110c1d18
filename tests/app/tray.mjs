// The program's tray menu as a panel uses it: over the session bus, through
// the menu that the program's StatusNotifier icon names.

export async function gdbus(ctx, dest, path, method, ...args) {
  const r = await ctx.sh('gdbus', ['call', '--session', '--dest', dest, '--object-path', path, '--method', method, ...args]);
  if (r.code !== 0) throw new Error(`${method} on ${dest}${path}: ${r.stderr}`);
  return r.stdout;
}

// Clicks the entry `label` of the menu of the registered icon `item` ({name, path}).
// Where the entry ends the program, the program may be gone before its menu
// answers the click: that is the click working, not failing.
export async function chooseTrayEntry(ctx, item, label, { endsProgram = false } = {}) {
  const menu = (await gdbus(ctx, item.name, item.path, 'org.freedesktop.DBus.Properties.Get', 'org.kde.StatusNotifierItem', 'Menu'))
    .match(/objectpath '([^']+)'/)?.[1];
  if (!menu) throw new Error('the tray icon names no menu');
  const layout = await gdbus(ctx, item.name, menu, 'com.canonical.dbusmenu.GetLayout', '0', 'int32 -1', '[]');
  const id = layout.match(new RegExp(`\\((\\d+), \\{[^}]*'label': <'${label}'>`))?.[1];
  if (!id) throw new Error(`no tray entry "${label}" in ${layout}`);
  await gdbus(ctx, item.name, menu, 'com.canonical.dbusmenu.Event', id, 'clicked', '<0>', '0').catch((error) => {
    if (!endsProgram || !/NoReply|ServiceUnknown/.test(error.message)) throw error;
  });
}
