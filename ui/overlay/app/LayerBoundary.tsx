import { Component, type ReactNode } from 'react';

interface Props {
  /** Named in the log line. */
  layer: string;
  /** A new value gives a failed layer another try. */
  resetKey?: unknown;
  children?: ReactNode;
}

interface State {
  failed: boolean;
}

/**
 * Keeps one failing layer of the overlay from blanking the others: the
 * error is logged, the layer is left out, and the drawings (which live in
 * the store, not in the layer) stay.
 */
export class LayerBoundary extends Component<Props, State> {
  state: State = { failed: false };

  static getDerivedStateFromError(): State {
    return { failed: true };
  }

  componentDidCatch(error: unknown): void {
    console.error(`[Orvanta] The ${this.props.layer} layer failed and is left out:`, error);
  }

  componentDidUpdate(previous: Props): void {
    if (this.state.failed && !Object.is(previous.resetKey, this.props.resetKey)) this.setState({ failed: false });
  }

  render(): ReactNode {
    return this.state.failed ? null : this.props.children;
  }
}
