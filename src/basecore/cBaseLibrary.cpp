// Start-up of basecore: the library's registrations run from one static
// object in this file, so that their order is fixed in one place.
