// Records one key combination. While recording, every key goes to the
// recorder alone; the combination counts once the keys have been let go for
// 200 ms, so a modifier released a moment before the main key does not cut
// the combination short.
import { useCallback, useEffect, useLayoutEffect, useRef, useState } from 'react';

import { NO_SHORTCUT, detectMac } from '../../shared/accelerator';
import { useLatest } from '../../shared/hooks/useLatest';
import { HotkeyPill } from './HotkeyPill';
import { isValidShortcut, keysFromEvent } from './keys';

export const FINISH_DELAY_MS = 200;

export interface RecorderLabels {
  idle?: string;
  recording?: string;
  helper?: string;
  unavailable?: string;
}

export interface ShortcutRecorderProps {
  accelerator: string;
  onCheck: (text: string) => Promise<unknown>;
  onChange: (text: string) => void;
  compact?: boolean;
  labels?: RecorderLabels;
}

const DEFAULT_LABELS: Required<RecorderLabels> = {
  idle: 'Record shortcut',
  recording: 'Recording...',
  helper: 'Press the desired keys',
  unavailable: 'Shortcut unavailable',
};

export function ShortcutRecorder({ accelerator, onCheck, onChange, compact = false, labels }: ShortcutRecorderProps) {
  const [recording, setRecording] = useState(false);
  const [keys, setKeys] = useState<string[]>([]);
  const [error, setError] = useState<string | null>(null);
  const inputRef = useRef<HTMLInputElement>(null);
  const keysRef = useRef<string[]>([]);
  const timerRef = useRef<ReturnType<typeof setTimeout> | null>(null);
  const mountedRef = useRef(true);
  // Read by the document listeners: the blur of the input that goes away
  // with a finished recording must not schedule a finish for the next one.
  const recordingRef = useRef(false);
  const detachRef = useRef<(() => void) | null>(null);

  const text = { ...DEFAULT_LABELS, ...definedOnly(labels) };
  // The finish runs later; it must see the props of that moment (a language
  // switched meanwhile names the refusal in the new language).
  const latest = useLatest({ onCheck, onChange, compact, unavailable: text.unavailable });

  const cancelFinish = useCallback(() => {
    if (timerRef.current !== null) clearTimeout(timerRef.current);
    timerRef.current = null;
  }, []);

  const detachListeners = useCallback(() => {
    detachRef.current?.();
    detachRef.current = null;
  }, []);

  const endRecording = useCallback(() => {
    recordingRef.current = false;
    detachListeners();
    cancelFinish();
    keysRef.current = [];
    setKeys([]);
    setRecording(false);
  }, [cancelFinish, detachListeners]);

  const finish = useCallback(
    async (list: string[]) => {
      const current = latest.current;
      if (isValidShortcut(list, current.compact)) {
        const candidate = list.join('+');
        let accepted: unknown;
        try {
          accepted = await current.onCheck(candidate);
        } catch {
          // Still recording, with the keys shown: the next key up or blur tries again.
          return;
        }
        if (!mountedRef.current) return;
        if (accepted === true) {
          latest.current.onChange(candidate);
          setError(null);
        } else {
          setError(latest.current.unavailable);
        }
      } else if (list.length > 0) {
        setError(current.unavailable);
      }
      if (mountedRef.current) endRecording();
    },
    [endRecording, latest],
  );

  const scheduleFinish = useCallback(() => {
    if (!recordingRef.current) return;
    cancelFinish();
    timerRef.current = setTimeout(() => {
      timerRef.current = null;
      void finish(keysRef.current);
    }, FINISH_DELAY_MS);
  }, [cancelFinish, finish]);

  useLayoutEffect(() => {
    if (recording) inputRef.current?.focus();
  }, [recording]);

  useEffect(() => {
    if (!recording) return undefined;
    const mac = detectMac();
    const onKeyDown = (event: KeyboardEvent) => {
      event.preventDefault();
      event.stopPropagation();
      if (event.repeat || event.key === 'Dead') return;
      cancelFinish();
      const list = keysFromEvent(event, mac);
      keysRef.current = list;
      setKeys(list);
    };
    const onKeyUp = (event: KeyboardEvent) => {
      event.preventDefault();
      event.stopPropagation();
      scheduleFinish();
    };
    const onBlur = () => scheduleFinish();
    document.addEventListener('keydown', onKeyDown, true);
    document.addEventListener('keyup', onKeyUp, true);
    document.addEventListener('blur', onBlur, true);
    // The listeners end with the recording itself, not with the render after it.
    detachRef.current = () => {
      document.removeEventListener('keydown', onKeyDown, true);
      document.removeEventListener('keyup', onKeyUp, true);
      document.removeEventListener('blur', onBlur, true);
    };
    return detachListeners;
  }, [recording, cancelFinish, scheduleFinish, detachListeners]);

  useEffect(() => {
    mountedRef.current = true;
    return () => {
      mountedRef.current = false;
      recordingRef.current = false;
      cancelFinish();
    };
  }, [cancelFinish]);

  const start = () => {
    if (recording) return;
    recordingRef.current = true;
    cancelFinish();
    keysRef.current = [];
    setKeys([]);
    setError(null);
    setRecording(true);
  };

  const shownAccelerator = accelerator && accelerator !== NO_SHORTCUT ? accelerator : '';
  let content;
  if (recording) {
    content = keys.length > 0 ? <HotkeyPill keys={keys} /> : <span className="placeholder">{text.recording}</span>;
  } else {
    content = shownAccelerator ? <HotkeyPill keys={shownAccelerator.split('+')} /> : <span className="placeholder">{text.idle}</span>;
  }
  const status = error ?? (recording ? text.helper : '');

  const classes = ['shortcut-recorder'];
  if (recording) classes.push('shortcut-recorder--recording');
  if (error) classes.push('shortcut-recorder--error');

  return (
    <div className={classes.join(' ')}>
      {recording && (
        <input
          ref={inputRef}
          className="shortcut-input"
          readOnly
          value={keys.join('+')}
          onChange={() => undefined}
          aria-label={text.recording}
        />
      )}
      <div className={recording ? 'record-block recording' : 'record-block'} role="button" onClick={start}>
        <div className="record-block-content">
          {content}
          <span className="record-block-status">{status}</span>
        </div>
      </div>
    </div>
  );
}

function definedOnly(labels: RecorderLabels | undefined): RecorderLabels {
  const out: RecorderLabels = {};
  if (!labels) return out;
  for (const name of ['idle', 'recording', 'helper', 'unavailable'] as const) {
    if (typeof labels[name] === 'string' && labels[name] !== '') out[name] = labels[name];
  }
  return out;
}
