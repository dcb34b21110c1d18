import '../assets/settings.css';
import { initCrashReporting } from '../shared/bridge';
import { startSettingsPage } from './boot';

initCrashReporting('settings');
console.log('[Morlith]: Settings page loading...');

const container = document.getElementById('root');
if (container) void startSettingsPage(container);
