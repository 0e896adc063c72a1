// How the build names a file by its content, shared by the build and the
// server: NAME.HASH.EXT, HASH the first 10 hex digits of its SHA-256. Such a
// name never changes content, so the server lets browsers keep it a year.
'use strict';

const crypto = require('crypto');
const path = require('path');

const HASHED_NAME = /\.[0-9a-f]{10}\.[A-Za-z0-9]+$/;

function hashedName(name, content) {
  const hash = crypto.createHash('sha256').update(content).digest('hex').slice(0, 10);
  const ext = path.extname(name);
  return `${name.slice(0, -ext.length)}.${hash}${ext}`;
}

module.exports = { HASHED_NAME, hashedName };
