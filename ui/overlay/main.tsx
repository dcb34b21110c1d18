import { createRoot } from 'react-dom/client';
import '../assets/overlay.css';
import { App } from './App';

console.log('[Morlith]: Main page loading...');

const container = document.getElementById('root');
if (container) {
  createRoot(container).render(<App />);
}
