// The ring that marks a laser click. Loaded on demand: only the laser makes
// ripples.
import '../assets/ripple-effect.css';
import type { Ripple } from './figures';

export interface RippleEffectProps {
  rippleEffects: readonly Ripple[];
}

export function RippleEffect({ rippleEffects }: RippleEffectProps) {
  return (
    <div id="ripple-wrapper">
      {rippleEffects.map((ripple) => (
        <div key={ripple.id} className="ripple-loader" style={{ left: `${ripple.points[0]}px`, top: `${ripple.points[1]}px` }}>
          <span />
        </div>
      ))}
    </div>
  );
}

export default RippleEffect;
