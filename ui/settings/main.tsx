import { createRoot } from 'react-dom/client';
import '../assets/settings.css';
import { SettingsApp } from './SettingsApp';

console.log('[Morlith]: Settings page loading...');

const container = document.getElementById('root');
if (container) {
  createRoot(container).render(<SettingsApp />);
}
