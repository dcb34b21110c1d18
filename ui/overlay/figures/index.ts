export * from './types';
export * from './constants';
export * from './widths';
export * from './geometry';
export * from './rainbow';
export * from './outline';
export * from './measure';
export * from './ids';
