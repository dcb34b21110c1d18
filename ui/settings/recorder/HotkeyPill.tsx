import { detectMac, formatKeyPart } from '../../shared/accelerator';
import { macKeyIcon } from '../../shared/icons/MacKeyIcons';

export function HotkeyPill({ keys }: { keys: readonly string[] }) {
  const mac = detectMac();
  return (
    <span className="hotkey-pill">
      {keys.map((token, index) => {
        const shown = formatKeyPart(token, mac);
        const Icon = mac ? macKeyIcon(shown) : undefined;
        return (
          <span className="key" key={`${index}:${token}`}>
            {Icon ? <Icon /> : shown}
          </span>
        );
      })}
    </span>
  );
}
