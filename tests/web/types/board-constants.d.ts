// The shapes of board-constants.js, the module the core's build writes for the page from the
// core's definitions (scripts/lib/web-constants.mjs): its values are the core's, only their types
// are here, for TypeScript's checker (tsconfig.json) to read in its place.
export const board: Readonly<{ width: number; height: number }>;
export const core: Readonly<{ file: string }>;
export const pictures: Readonly<{ files: (string | null)[]; denser: (string | null)[][]; first: number[] }>;
export const face: Readonly<{ file: string; family: string }>;
export const table: Readonly<Record<'header' | 'region' | 'draw', Readonly<Record<string, number>>>>;
export const drawKinds: Readonly<Record<'fill' | 'picture' | 'text', number>>;
export const textRoles: Readonly<Record<'label' | 'score', number>>;
