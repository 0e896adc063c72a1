// The languages the page offers, in the order of their toggles: the code the
// page and its words go by, the toggle's text, and the options that run the
// game in it. The first is the default.
'use strict';

self.vintorlaPage = self.vintorlaPage || {};
self.vintorlaPage.languages = [
  { code: 'ca', toggle: 'CA', args: [] },
  { code: 'en', toggle: 'EN', args: ['--lang=en'] },
];
